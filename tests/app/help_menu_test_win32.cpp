// The Help menu of the real program, driven with the keyboard and the mouse:
// About shows the modal About box over the main window; User Guide opens the
// guide beside the executable in a viewer window, or says that it is missing
// when it is absent or a folder has its name.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/user_guide.h"
#include "tests/app/desktop_automation_win32.h"
#include "tests/app/window_capture_win32.h"
#include "tests/support/test_files.h"

namespace wendle {
namespace {

using namespace testing;

constexpr wchar_t MainClass[] = L"WendlesmarchMarkdown.Window";
constexpr wchar_t UntitledTitle[] = L"Untitled \u2014 Wendlesmarch Markdown";
constexpr wchar_t AboutCaption[] = L"About Wendlesmarch Markdown";
constexpr wchar_t GuideViewerTitle[] = L"Wendlesmarch Markdown User Guide.pdf \u2014 Wendlesmarch Markdown";

std::wstring Wide(std::string_view text) {
    std::wstring out;
    for (const char c : text) out += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return out;
}

// The program started from exe with an untitled document, its window in front.
struct RunningApp {
    explicit RunningApp(const std::wstring& exe) : program(exe, L"") {
        if (program.started()) window = WaitForTopLevel(program.pid(), MainClass, UntitledTitle);
        if (window != nullptr) BringToFront(window);
    }
    Program program;
    HWND window = nullptr;
};

void SaveScreenshot(HWND window, const wchar_t* name) {
    const std::wstring folder = EnvironmentPath("WENDLE_APP_SCREENSHOTS");
    const Capture shot = CaptureClientArea(window);
    if (folder.empty() || shot.width == 0) return;
    CreateDirectoryW(folder.c_str(), nullptr);
    WritePng(folder + L"\\" + name, shot);
}

// A screen point on the menu bar's first item: the bar lies right above the client area.
POINT MenuBarStart(HWND window) {
    POINT point{12, 0};
    ClientToScreen(window, &point);
    point.y -= GetSystemMetricsForDpi(SM_CYMENU, GetDpiForWindow(window)) / 2;
    return point;
}

TEST(HelpMenu, AboutBoxIsModalOverTheMainWindowFromKeysAndFromTheMouse) {
    RunningApp app(EnvironmentPath("WENDLE_APP_EXE"));
    ASSERT_NE(app.window, nullptr) << "the program's window did not appear";

    const struct {
        const char* how;
        std::function<void()> open;
    } ways[] = {
        {"Alt+H, A", [] {
             PressKey('H', true);
             PressKey('A');
         }},
        {"a click on the menu bar, then the arrow keys to Help's last item",
         [&] {
             // Wine keeps menus inside their process, so the test cannot ask
             // where the Help item is; the bar's first item, File, sits at its left end.
             ClickAt(MenuBarStart(app.window));
             for (int menu = 0; menu < 4; ++menu) PressKey(VK_RIGHT);  // File, Edit, View, Format, Help
             PressKey(VK_UP);    // from the top round to the last item, About
             PressKey(VK_RETURN);
         }},
    };
    for (const auto& way : ways) {
        BringToFront(app.window);
        way.open();
        const HWND about = WaitForTopLevel(app.program.pid(), L"#32770", AboutCaption, app.window, 30s);
        ASSERT_NE(about, nullptr) << way.how << " showed no About box owned by the main window";
        EXPECT_FALSE(IsWindowEnabled(app.window)) << "the main window takes input behind the About box";
        SaveScreenshot(about, L"about-box-from-help-menu.png");
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(PollUntil([&] { return !IsWindow(about); }, 5s)) << "Esc left the About box open";
        EXPECT_TRUE(PollUntil([&] { return IsWindowEnabled(app.window) != FALSE; }, 5s));
        EXPECT_EQ(FindTopLevel(app.program.pid(), L"#32770", L"Wendlesmarch Markdown"), nullptr)
            << "an error box after " << way.how;
    }
}

// A copy of the program in a folder of its own, where the test decides what
// sits beside it under the guide's name.
class UserGuideBeside : public ::testing::Test {
protected:
    void Install(const char* name) {
        folder_ = FreshFolder(name);
        exe_ = folder_ + "/WendlesmarchMarkdown.exe";
        std::filesystem::copy_file(Environment("WENDLE_APP_EXE"), exe_);
        guide_ = folder_ + "/" + std::string(UserGuideFileName.begin(), UserGuideFileName.end());
    }

    // Help > User Guide by its keys in the running copy.
    void OpenUserGuide(const RunningApp& app) {
        BringToFront(app.window);
        PressKey('H', true);
        PressKey('U');
    }

    void ExpectMissingMessage() {
        RunningApp app(WindowsPath(exe_));
        ASSERT_NE(app.window, nullptr);
        OpenUserGuide(app);
        const HWND box = WaitForTopLevel(app.program.pid(), L"#32770", L"Wendlesmarch Markdown", app.window, 30s);
        ASSERT_NE(box, nullptr) << "no message";
        EXPECT_EQ(MessageBoxText(box), Wide(UserGuideMissingMessage));
        PressKey(VK_RETURN);
        EXPECT_TRUE(PollUntil([&] { return !IsWindow(box); }, 5s));
        EXPECT_EQ(FindTopLevel(app.program.pid(), nullptr, GuideViewerTitle), nullptr);
        EXPECT_EQ(TextOf(app.window), UntitledTitle) << "the main window's document changed";
    }

    std::string folder_;
    std::string exe_;
    std::string guide_;
};

TEST_F(UserGuideBeside, AbsentGuideIsReportedMissing) {
    Install("guide-absent");
    ExpectMissingMessage();
}

TEST_F(UserGuideBeside, FolderInPlaceOfTheGuideIsReportedMissing) {
    Install("guide-folder");
    std::filesystem::create_directory(guide_);
    ExpectMissingMessage();
}

TEST_F(UserGuideBeside, GuideOpensInAViewerWindowOfItsOwnEachTime) {
    Install("guide-present");
    std::filesystem::copy_file(Environment("WENDLE_USER_GUIDE"), guide_);
    RunningApp app(WindowsPath(exe_));
    ASSERT_NE(app.window, nullptr);
    for (int opened = 1; opened <= 2; ++opened) {
        OpenUserGuide(app);
        int viewers = 0;
        PollUntil([&] {
            viewers = 0;
            for (HWND w = FindWindowExW(nullptr, nullptr, nullptr, GuideViewerTitle); w != nullptr;
                 w = FindWindowExW(nullptr, w, nullptr, GuideViewerTitle)) {
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                if (pid == app.program.pid() && GetWindow(w, GW_OWNER) == app.window) ++viewers;
            }
            return viewers == opened;
        }, 30s);
        EXPECT_EQ(viewers, opened) << "viewer windows owned by the main window";
    }
    EXPECT_EQ(FindTopLevel(app.program.pid(), L"#32770", L"Wendlesmarch Markdown"), nullptr) << "an error box";
    EXPECT_EQ(TextOf(app.window), UntitledTitle) << "the guide went into the main window";
    const HWND viewer = FindTopLevel(app.program.pid(), nullptr, GuideViewerTitle, app.window);
    if (viewer != nullptr) SaveScreenshot(viewer, L"user-guide-viewer.png");
}

}  // namespace
}  // namespace wendle
