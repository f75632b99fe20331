// The real program opening a PDF: a viewer window beside the untouched main
// window, served by the main loop's hook, and closed with the main window.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "tests/app/window_capture_win32.h"
#include "tests/support/test_files.h"

namespace wendle {
namespace {

// Wine shows the Unix root as drive Z:, so /tmp/a.pdf becomes Z:\tmp\a.pdf. The characters are
// widened one by one without decoding, so the path has to be ASCII.
std::wstring WinePath(const std::string& posix) {
    std::wstring path = L"Z:";
    for (char c : posix) path += static_cast<wchar_t>(c == '/' ? '\\' : c);
    return path;
}

// The condition is tried before the clock is read, so it runs at least once. No messages are
// pumped here, which is enough because the watched windows belong to another process.
bool PollUntil(const std::function<bool()>& done, int milliseconds = 15000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Runs the program as a child process for the length of a test and owns its two handles. It cannot
// be copied, because a copy would close the same handles again.
class RunningApp {
public:
    explicit RunningApp(const std::wstring& argument) {
        const std::wstring exe = WinePath(testing::Environment("WENDLE_APP_EXE"));
        // Both parts are quoted because a path may hold spaces, as "Quarterly Report.PDF" does.
        // The string is not const, since CreateProcessW may write into the command line it is
        // given.
        std::wstring commandLine = L"\"" + exe + L"\" \"" + argument + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started_ = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                  &startup, &process_) != 0;
    }
    ~RunningApp() {
        if (!started_) return;
        // A program still running is asked to close and given ten seconds; it is terminated, with
        // exit code 99, only if it stays. So a failed test does not leave it behind.
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            if (HWND main = Find(L"WendlesmarchMarkdown.Window")) PostMessageW(main, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(process_.hProcess, 10000) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
        }
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    RunningApp(const RunningApp&) = delete;
    RunningApp& operator=(const RunningApp&) = delete;

    bool started() const { return started_; }
    // With 0 milliseconds this asks for the present state without waiting.
    bool Exited(int milliseconds) const { return WaitForSingleObject(process_.hProcess, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0; }

    // This process's top-level window of the class.
    HWND Find(const wchar_t* className) const {
        // The search goes on after the window found last, because another running copy would have
        // windows of the same class; the process id decides.
        for (HWND w = FindWindowExW(nullptr, nullptr, className, nullptr); w != nullptr;
             w = FindWindowExW(nullptr, w, className, nullptr)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == process_.dwProcessId) return w;
        }
        return nullptr;
    }
    HWND WaitFor(const wchar_t* className) const {
        HWND found = nullptr;
        // A window exists before it is shown, so visibility is part of the condition. After a
        // timeout the caller gets the last search's window, which may be null or still hidden.
        PollUntil([&] { return (found = Find(className)) != nullptr && IsWindowVisible(found); });
        return found;
    }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

std::wstring Title(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// Counts the pixels that differ from the work area's colour in a strip 40 high, starting 34 below
// the 52-pixel toolbar, so from y = 86. An empty capture gives 0, which lets a polling caller
// simply try again.
int InkBelowToolbar(HWND window) {
    const testing::Capture shot = testing::CaptureClientArea(window);
    int ink = 0;
    for (int y = 52 + 34; y < 52 + 34 + 40 && y < shot.height; ++y) {
        for (int x = 24; x < shot.width - 24; ++x) ink += shot.At(x, y) != 0xE5EAF1 ? 1 : 0;
    }
    return ink;
}

TEST(ViewerInTheProgram, APdfOnTheCommandLineOpensAViewerAndLeavesTheMainWindowAlone) {
    const std::string folder = testing::FreshFolder("viewer-app");
    // The file is little more than a header, so opening fails with or without a PDF engine. The
    // capital extension must still lead to a viewer.
    testing::WriteBytes(folder + "/Quarterly Report.PDF", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    RunningApp app(WinePath(folder + "/Quarterly Report.PDF"));
    ASSERT_TRUE(app.started());
    const HWND viewer = app.WaitFor(L"WendlesmarchMarkdown.PdfViewer");
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(Title(viewer), L"Quarterly Report.PDF \u2014 Wendlesmarch Markdown");
    const HWND main = app.Find(L"WendlesmarchMarkdown.Window");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Title(main), L"Untitled \u2014 Wendlesmarch Markdown");
    EXPECT_EQ(GetWindow(viewer, GW_OWNER), main);

    // The open failure (Wine has no PDF engine; Windows finds the file damaged) is painted.
    EXPECT_TRUE(PollUntil([&] { return InkBelowToolbar(viewer) > 200; }));
    const std::string build = testing::Environment("WENDLE_BUILD_DIR");
    CreateDirectoryW((WinePath(build) + L"\\screenshots").c_str(), nullptr);
    testing::WritePng(WinePath(build) + L"\\screenshots\\viewer-in-the-program.png", testing::CaptureClientArea(viewer));

    // A key for the viewer goes through the main loop's hook: Esc closes it.
    PostMessageW(viewer, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(PollUntil([&] { return !IsWindow(viewer); }));
    // Esc ends the viewer alone: its owner and the process go on.
    EXPECT_TRUE(IsWindow(main));
    EXPECT_FALSE(app.Exited(0));
}

TEST(ViewerInTheProgram, ViewersCloseWithTheMainWindow) {
    const std::string folder = testing::FreshFolder("viewer-app-close");
    testing::WriteBytes(folder + "/a.pdf", "%PDF-1.7\n");
    RunningApp app(WinePath(folder + "/a.pdf"));
    const HWND viewer = app.WaitFor(L"WendlesmarchMarkdown.PdfViewer");
    ASSERT_NE(viewer, nullptr);
    const HWND main = app.Find(L"WendlesmarchMarkdown.Window");
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_CLOSE, 0, 0);  // untitled and unchanged: no question
    EXPECT_TRUE(app.Exited(15000));
    // The main window owns the viewer, and Windows destroys owned windows together with their
    // owner.
    EXPECT_FALSE(IsWindow(viewer));
}

}  // namespace
}  // namespace wendle
