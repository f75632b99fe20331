// The About box run in this process from the program's own resources, and
// looked at and ended from a second thread the way a user would: its
// controls by class, text and position in dialog units, OK, Esc and the
// close box, and the link handed to the system's handler for web addresses.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "app/about_box_win32.h"
#include "app/resources/resource_ids.h"
#include "tests/app/desktop_automation_win32.h"
#include "tests/app/window_capture_win32.h"
#include "tests/support/test_files.h"
#include "wendle_version.h"

namespace wendle {
namespace {

using namespace testing;

constexpr wchar_t AboutCaption[] = L"About Wendlesmarch Markdown";

// WendlesmarchMarkdown.exe loaded for its dialog and icon resources.
class AppResources {
public:
    // A failed load leaves a null handle here instead of throwing; SetUp turns that into a fatal
    // failure before the test body runs.
    AppResources() : module_(LoadLibraryExW(EnvironmentPath("WENDLE_APP_EXE").c_str(), nullptr, 0)) {}
    // The fixture owns this object, so the module stays mapped for as long as a test body can be
    // showing a dialog from its resources.
    ~AppResources() {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    AppResources(const AppResources&) = delete;
    AppResources& operator=(const AppResources&) = delete;
    HINSTANCE get() const { return module_; }

private:
    HMODULE module_;
};

// Shows the About box on this thread while `user` works on it from another
// one; `user` must end the dialog. Returns the dialog's result, or -2 when
// the dialog never appeared.
INT_PTR WhileAboutBoxIsShown(HINSTANCE resources, const std::function<void(HWND)>& user) {
    // Both flags are shared between the dialog's thread and the watcher, hence atomic.
    std::atomic<bool> ended{false};
    std::atomic<bool> appeared{false};
    // Taken before the watcher starts, because inside the lambda the same call would give the
    // watcher's own thread.
    const DWORD thread = GetCurrentThreadId();
    std::thread watcher([&] {
        HWND dialog = nullptr;
        // Also stops when the box has already ended or could not be created; the dialog is then
        // still null and `user` is not run.
        PollUntil([&] {
            dialog = FindTopLevel(GetCurrentProcessId(), L"#32770", AboutCaption);
            return dialog != nullptr || ended;
        });
        if (dialog == nullptr) return;
        appeared = true;
        BringToFront(dialog);
        user(dialog);
        // Whatever the user left open ends here, so the test cannot hang.
        if (!PollUntil([&] { return ended.load(); }, 10s)) {
            // WM_NULL does nothing itself but wakes the dialog thread if it is waiting for a
            // message; the IDCANCEL command then ends the box.
            PostThreadMessageW(thread, WM_NULL, 0, 0);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    });
    // Stays -2 when ShowAboutBox throws, which matches neither IDOK (1) nor IDCANCEL (2).
    INT_PTR result = -2;
    try {
        result = ShowAboutBox(resources, nullptr);
    } catch (const std::exception& error) {
        // The exception must not leave this function: destroying a std::thread that has not been
        // joined terminates the whole process.
        ADD_FAILURE() << error.what();
    }
    // Set after a normal return and after an exception alike, and before the join, since the
    // watcher may still be polling for it.
    ended = true;
    watcher.join();
    return appeared ? result : -2;
}

// A control's place given in dialog units, in the dialog's client pixels.
// Like the dialog manager, the size is converted apart from the position.
RECT InDialogUnits(HWND dialog, int x, int y, int width, int height) {
    // The right and bottom members carry the width and height, so each is rounded by itself. With
    // a horizontal base unit of 6, x 47 becomes 70.5, rounded to 71, and width 161 becomes 241.5,
    // rounded to 242, so the right edge is 313; converting the edge 208 directly would give 312.
    RECT units{x, y, width, height};
    MapDialogRect(dialog, &units);
    return {units.left, units.top, units.left + units.right, units.top + units.bottom};
}

RECT ClientRectIn(HWND dialog, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    // A null source window means screen coordinates; the count of 2 converts the rectangle's two
    // corners as a pair of points.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Gives position and size as text, so a failed comparison prints both rectangles readably: {47,
// 14, 208, 25} becomes "47,14 161x11".
std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

// The centre of the link's text inside the SysLink control, in screen pixels.
POINT LinkPoint(HWND link) {
    RECT client{};
    GetClientRect(link, &client);
    const int y = client.bottom / 2;
    // Tries the middle row pixel by pixel from the left until the control reports its first link
    // there; plain text ahead of the link gives no hit.
    for (int x = 0; x < client.right; ++x) {
        LHITTESTINFO hit{};
        hit.pt = {x, y};
        hit.item.mask = LIF_ITEMINDEX;
        if (SendMessageW(link, LM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) && hit.item.iLink == 0) {
            // Goes 20 pixels in from the first hit, so the click lands within the link and not on
            // its edge: a first hit at 30 gives 50. The link must be wider than that.
            POINT point{x + 20, y};
            ClientToScreen(link, &point);
            return point;
        }
    }
    // No link on the middle row; the point lies outside the control.
    return {-1, -1};
}

// Points the system's handler for https addresses at a command of the test's
// choosing, and puts the previous one back.
class WebHandler {
public:
    explicit WebHandler(const std::wstring& command) {
        // Opens the key, or creates it where no handler is registered. Writing below
        // HKEY_LOCAL_MACHINE needs the rights for it.
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\https\\shell\\open\\command", 0, nullptr, 0,
                        KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
        wchar_t previous[2048]{};
        DWORD size = sizeof previous;
        // Remembers whether there was a default value at all, so that the destructor can tell an
        // absent value from an empty one and delete instead of writing. This has to be read before
        // Set replaces it.
        hadValue_ = RegQueryValueExW(key_, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(previous), &size) ==
                    ERROR_SUCCESS;
        previous_ = previous;
        Set(command);
    }
    ~WebHandler() {
        if (hadValue_) {
            Set(previous_);
        } else {
            RegDeleteValueW(key_, nullptr);
        }
        RegCloseKey(key_);
    }
    // A copy would restore the value and close the key a second time.
    WebHandler(const WebHandler&) = delete;
    WebHandler& operator=(const WebHandler&) = delete;

private:
    void Set(const std::wstring& value) {
        // The size is in bytes and includes the terminating null: three characters take (3 + 1) *
        // 2 = 8 bytes.
        RegSetValueExW(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

    HKEY key_ = nullptr;
    std::wstring previous_;
    bool hadValue_ = false;
};

// A missing or empty file gives an empty string, which callers can poll on. Trailing carriage
// returns and spaces are cut so that the line compares equal to the bare address.
std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

class AboutBox : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(resources_.get(), nullptr) << "cannot load WENDLE_APP_EXE"; }
    AppResources resources_;
};

TEST_F(AboutBox, ControlsAtTheirPlacesInDialogUnits) {
    const INT_PTR result = WhileAboutBoxIsShown(resources_.get(), [](HWND dialog) {
        const DWORD style = static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE));
        // Compared bit by bit, so that a failure names the style that is missing.
        for (const DWORD bit : {DWORD{WS_POPUP}, DWORD{WS_CAPTION}, DWORD{WS_SYSMENU}, DWORD{DS_MODALFRAME}}) {
            EXPECT_EQ(style & bit, bit) << std::hex << bit;
        }
        RECT client{};
        GetClientRect(dialog, &client);
        EXPECT_EQ(Describe(client), Describe(InDialogUnits(dialog, 0, 0, 222, 89)));
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
        // A negative height is the character height without internal leading, points * dpi / 72:
        // at 96 dpi that is 9 * 96 / 72 = 12, so -12.
        EXPECT_EQ(font.lfHeight, -MulDiv(9, static_cast<int>(GetDpiForWindow(dialog)), 72)) << "a 9-point font";

        struct Expected {
            int id;
            const wchar_t* className;
            const wchar_t* text;  // null: not compared
            RECT place;
            DWORD styleBits;
        };
        // Built while the dialog is open, because the conversion from dialog units depends on its
        // font.
        const Expected controls[] = {
            {0xFFFF, L"Static", nullptr, InDialogUnits(dialog, 14, 14, 22, 22), SS_ICON},
            {WENDLE_ABOUT_NAME, L"Static", L"Wendlesmarch Markdown", InDialogUnits(dialog, 47, 14, 161, 11), WS_GROUP},
            {WENDLE_ABOUT_VERSION, L"Static", L"Version 15.02", InDialogUnits(dialog, 47, 31, 155, 11), WS_GROUP},
            {WENDLE_ABOUT_LINK, L"SysLink", nullptr, InDialogUnits(dialog, 47, 46, 161, 13), WS_TABSTOP},
            {IDOK, L"Button", L"OK", InDialogUnits(dialog, 158, 65, 50, 14), WS_TABSTOP | BS_DEFPUSHBUTTON},
        };
        // The children in tab order, which is the order of the template.
        HWND child = GetWindow(dialog, GW_CHILD);
        for (const Expected& expected : controls) {
            // A fatal assertion leaves only this lambda, with the dialog still open; the watcher
            // then waits its 10 seconds and cancels the box.
            ASSERT_NE(child, nullptr) << "fewer than five controls";
            // The mask makes an id of -1 and one of 0xFFFF compare equal, as both become 65535.
            EXPECT_EQ(GetDlgCtrlID(child) & 0xFFFF, expected.id);
            EXPECT_EQ(ClassOf(child), expected.className) << expected.id;
            const DWORD childStyle = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
            EXPECT_EQ(childStyle & (WS_CHILD | WS_VISIBLE), DWORD{WS_CHILD | WS_VISIBLE}) << expected.id;
            EXPECT_EQ(childStyle & expected.styleBits, expected.styleBits) << expected.id;
            if (expected.text != nullptr) {
                EXPECT_EQ(TextOf(child), expected.text) << expected.id;
            }
            const RECT place = ClientRectIn(dialog, child);
            if (expected.id == 0xFFFF) {
                // An icon static takes the size of its icon; its corner is the template's.
                EXPECT_EQ(place.left, expected.place.left);
                EXPECT_EQ(place.top, expected.place.top);
                EXPECT_NE(SendMessageW(child, STM_GETICON, 0, 0), 0) << "no icon shown";
            } else {
                EXPECT_EQ(Describe(place), Describe(expected.place)) << expected.id;
            }
            child = GetWindow(child, GW_HWNDNEXT);
        }
        // The loop has stepped past the fifth control, so a further sibling would show up here.
        EXPECT_EQ(child, nullptr) << "more than five controls";

        LITEM item{};
        item.mask = LIF_ITEMINDEX | LIF_URL;
        // The index selects the link to read, and the mask asks for its URL as well. The plain
        // pointer works because the dialog runs in this process.
        item.iLink = 0;
        const HWND link = GetDlgItem(dialog, WENDLE_ABOUT_LINK);
        EXPECT_TRUE(SendMessageW(link, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
        EXPECT_EQ(Narrow(item.szUrl), WENDLE_WEBSITE_URL);
        EXPECT_NE(TextOf(link).find(L"Wendlesmarch website"), std::wstring::npos) << Narrow(TextOf(link));
        EXPECT_EQ(GetDlgItem(dialog, WENDLE_ABOUT_LINK), FocusOf(dialog)) << "the link has the focus";

        const Capture shot = CaptureClientArea(dialog);
        const std::wstring folder = EnvironmentPath("WENDLE_APP_SCREENSHOTS");
        if (!folder.empty() && shot.width > 0) {
            CreateDirectoryW(folder.c_str(), nullptr);
            WritePng(folder + L"\\about-box.png", shot);
        }
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(AboutBox, OkEscAndTheCloseBoxEndIt) {
    const struct {
        const char* how;
        std::function<void(HWND)> end;
        INT_PTR result;
    } ways[] = {
        {"a click on OK",
         [](HWND dialog) {
             RECT ok{};
             GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
             ClickAt({(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2});
         },
         IDOK},
        {"Esc", [](HWND) { PressKey(VK_ESCAPE); }, IDCANCEL},
        // What the close box sends; without a window manager Wine draws no caption buttons to click.
        {"the close box", [](HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
    };
    for (const auto& way : ways) {
        // Written on the watcher's thread and read only after WhileAboutBoxIsShown has joined it,
        // so a plain bool is enough.
        bool gone = false;
        const INT_PTR result = WhileAboutBoxIsShown(resources_.get(), [&](HWND dialog) {
            way.end(dialog);
            // Waiting here shows that the way itself ended the box. The watcher's fallback also
            // yields IDCANCEL, so the result alone could not tell them apart for Esc and the close
            // box.
            gone = PollUntil([&] { return !IsWindow(dialog); }, 5s);
        });
        EXPECT_TRUE(gone) << way.how << " left the dialog open";
        EXPECT_EQ(result, way.result) << way.how;
    }
}

TEST_F(AboutBox, LinkGoesToTheSystemsWebHandlerOnClickAndOnEnter) {
    const std::string folder = FreshFolder("about-link");
    const std::string opened = folder + "/opened.txt";
    // Instead of a browser, the handler writes down the address it was given.
    const WebHandler handler(L"C:\\windows\\system32\\cmd.exe /c echo %1> \"" + WindowsPath(opened) + L"\"");

    const struct {
        const char* how;
        std::function<void(HWND dialog, HWND link)> activate;
    } ways[] = {
        {"a click", [](HWND, HWND link) { ClickAt(LinkPoint(link)); }},
        {"Enter on the focused link",
         [](HWND dialog, HWND link) {
             // Enter goes to whichever control has the focus, so this relies on the link having it
             // from the start.
             EXPECT_EQ(FocusOf(dialog), link);
             PressKey(VK_RETURN);
         }},
    };
    for (const auto& way : ways) {
        // Removes the address written by the previous way, which would otherwise satisfy the wait
        // below at once.
        DeleteFileW(WindowsPath(opened).c_str());
        const INT_PTR result = WhileAboutBoxIsShown(resources_.get(), [&](HWND dialog) {
            way.activate(dialog, GetDlgItem(dialog, WENDLE_ABOUT_LINK));
            // The shell creates the file before echo writes to it, so existence alone is not
            // enough; the line must have content.
            EXPECT_TRUE(PollUntil([&] { return Exists(opened) && !FirstLine(opened).empty(); }, 15s))
                << way.how << " did not reach the web handler";
            EXPECT_EQ(FirstLine(opened), WENDLE_WEBSITE_URL) << way.how;
            EXPECT_TRUE(IsWindow(dialog)) << way.how << " also closed the About box";
            EXPECT_EQ(FindTopLevel(GetCurrentProcessId(), L"#32770", L"Wendlesmarch Markdown"), nullptr)
                << "an error box after " << way.how;
            // The link leaves the box open, so Esc ends it and accounts for the IDCANCEL expected
            // below.
            PressKey(VK_ESCAPE);
        });
        EXPECT_EQ(result, IDCANCEL) << way.how;
    }
}

TEST_F(AboutBox, LinkThatWindowsCannotOpenGetsTheBoxsOwnMessage) {
    // The handler is registered but names a program that does not exist, so opening the link
    // fails.
    const WebHandler handler(L"C:\\no such folder\\no-such-browser.exe \"%1\"");
    std::wstring shown;
    HWND owner = nullptr;
    HWND aboutBox = nullptr;
    WhileAboutBoxIsShown(resources_.get(), [&](HWND dialog) {
        aboutBox = dialog;
        ClickAt(LinkPoint(GetDlgItem(dialog, WENDLE_ABOUT_LINK)));
        const HWND box = WaitForTopLevel(GetCurrentProcessId(), L"#32770", L"Wendlesmarch Markdown", nullptr, 15s);
        ASSERT_NE(box, nullptr) << "no message box";
        shown = MessageBoxText(box);
        // The owner and the text are read while the message box still exists; after IDOK its
        // handle is no longer valid.
        owner = GetWindow(box, GW_OWNER);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        // Esc must not be pressed before the message box is gone, or it could go there instead of
        // to the About box.
        PollUntil([&] { return !IsWindow(box); }, 5s);
        PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(shown, WebsiteUnavailableMessage);
    EXPECT_EQ(owner, aboutBox) << "the message belongs to the About box";
}

TEST(AboutBoxFailure, DialogThatCannotBeCreatedIsReported) {
    // The test executable has no dialog 102, so the system cannot create it.
    try {
        // A null argument gives the module of the test executable itself, in place of the
        // program's resources that the fixture loads.
        ShowAboutBox(GetModuleHandleW(nullptr), nullptr);
        // Reached only when ShowAboutBox returns instead of throwing.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), AboutUnavailableMessage);
    }
}

}  // namespace
}  // namespace wendle
