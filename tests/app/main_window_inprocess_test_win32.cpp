// The main window created inside the test process, where its state and
// messages that carry pointers (WM_DPICHANGED, WM_GETMINMAXINFO) can be reached.
#include <windows.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "app/file_time.h"
#include "app/layout.h"
#include "app/main_window_win32.h"
#include "app/scale.h"
#include "app/startup_win32.h"

namespace wendle {
namespace {

class InProcessMainWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        LoadLibraryExW(L"msftedit.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        RegisterMainWindowClass(GetModuleHandleW(nullptr));
    }
    ~InProcessMainWindow() override {
        if (main.window != nullptr) DestroyWindow(main.window);
        // WM_DESTROY posted the quit message; left in the queue it would end
        // the next test's message boxes at once.
        MSG quit{};
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    MainWindow main{GetModuleHandleW(nullptr)};
    HWND window = CreateMainWindow(main);
};

PixelRect ChildRect(HWND parent, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right, r.bottom};
}

LONG FontHeight(const UniqueFont& font) {
    LOGFONTW description{};
    GetObjectW(font.get(), sizeof description, &description);
    return description.lfHeight;
}

TEST_F(InProcessMainWindow, DpiChangeRecreatesFontsAndLaysOutAgain) {
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(main.window, window);
    EXPECT_EQ(main.view.dpi, GetDpiForWindow(window));

    RECT suggested{40, 30, 40 + 1400, 30 + 1000};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(main.view.dpi, 144u);
    RECT placed{};
    GetWindowRect(window, &placed);
    EXPECT_TRUE(EqualRect(&placed, &suggested));

    EXPECT_EQ(FontHeight(main.fonts.title), -27);
    EXPECT_EQ(FontHeight(main.fonts.status), -18);
    EXPECT_EQ(FontHeight(main.fonts.button), -20);  // 19.5 rounds away from zero
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(main.controls.openButton, WM_GETFONT, 0, 0)), main.fonts.button.get());
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(main.controls.exportButton, WM_GETFONT, 0, 0)), main.fonts.button.get());

    RECT client{};
    GetClientRect(window, &client);
    const ChildLayout layout = LayoutForClient(client.right, client.bottom, 144);
    EXPECT_EQ(ChildRect(window, main.controls.readingView), layout.views);
    EXPECT_EQ(ChildRect(window, main.controls.editor), layout.views);
    EXPECT_EQ(ChildRect(window, main.controls.openButton), layout.openButton);
    EXPECT_EQ(ChildRect(window, main.controls.exportButton), layout.exportButton);

    MINMAXINFO limits{};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 833);
    EXPECT_EQ(limits.ptMinTrackSize.y, 600);
}

TEST_F(InProcessMainWindow, StartsUntitledAndShowsADocumentInTheChosenView) {
    ASSERT_NE(window, nullptr);
    wchar_t title[128]{};
    GetWindowTextW(window, title, 128);
    EXPECT_STREQ(title, L"Untitled \u2014 Wendlesmarch Markdown");
    EXPECT_FALSE(main.view.sourceMode);
    EXPECT_TRUE(main.document.readingCurrent);
    EXPECT_EQ(main.document.lastWriteTime, 0);

    // A path that names no file: the document still shows, its time is unreadable.
    main.document.dirty = true;
    main.DisplayDocument(DocumentText{u"# Hello\n\nSome *text*.", u"\n", TextEncoding::Utf8Bom},
                         u"C:\\nowhere\\notes.md", true);
    GetWindowTextW(window, title, 128);
    EXPECT_STREQ(title, L"notes.md \u2014 Wendlesmarch Markdown");
    EXPECT_FALSE(main.document.dirty);
    EXPECT_TRUE(main.view.sourceMode);
    EXPECT_TRUE(GetWindowLongW(main.controls.editor, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(GetWindowLongW(main.controls.readingView, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(main.document.blocks.size(), 2u);
    EXPECT_EQ(main.document.snapshot.encoding, TextEncoding::Utf8Bom);
    EXPECT_EQ(main.document.lastWriteTime, UnreadableFileTime);
    EXPECT_EQ(SendMessageW(main.controls.editor, EM_CANUNDO, 0, 0), 0);  // loading is not an edit to undo
}

// What the views keep of their configuration. Not checked: the Reading view's
// link notifications without focus, as Wine 8 ignores EM_SETEDITSTYLE.
TEST_F(InProcessMainWindow, ViewsAreConfiguredAsCreated) {
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SendMessageW(main.controls.editor, EM_GETTEXTMODE, 0, 0), TM_PLAINTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE);
    EXPECT_EQ(SendMessageW(main.controls.readingView, EM_GETEVENTMASK, 0, 0), ENM_LINK);
    EXPECT_EQ(SendMessageW(main.controls.editor, EM_GETEVENTMASK, 0, 0), ENM_CHANGE);
    EXPECT_EQ(SendMessageW(main.controls.editor, EM_GETLIMITTEXT, 0, 0), 0x1000000);
    EXPECT_EQ(SendMessageW(main.controls.readingView, EM_GETLIMITTEXT, 0, 0), 0x2000000);

    CHARFORMAT2W format{};
    format.cbSize = sizeof format;
    SendMessageW(main.controls.editor, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    EXPECT_STREQ(format.szFaceName, L"Consolas");
    EXPECT_EQ(format.yHeight, 225);
    EXPECT_EQ(format.crTextColor, RGB(0x19, 0x27, 0x39));
    EXPECT_EQ(format.dwEffects & CFE_AUTOCOLOR, 0u);  // the colour set, not the system's

    // Files dropped on the window are accepted.
    EXPECT_NE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
}

// Whether this system's rich-edit control moves its text for EM_SETMARGINS
// (Wine 8's does not: its formatting rectangle stays the client rectangle).
bool RichEditHonoursMargins(HWND parent) {
    const HWND probe = CreateWindowExW(0, L"RICHEDIT50W", L"", WS_CHILD | ES_MULTILINE, 0, 0, 400, 100, parent,
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(probe, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(50, 50));
    RECT format{};
    SendMessageW(probe, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    DestroyWindow(probe);
    return format.left >= 50;
}

TEST_F(InProcessMainWindow, BothViewsGetTheTextMarginOnEachSide) {
    ASSERT_NE(window, nullptr);
    if (!RichEditHonoursMargins(window)) GTEST_SKIP() << "this rich-edit control ignores EM_SETMARGINS";
    RECT client{};
    GetClientRect(window, &client);
    const std::int32_t margin = LayoutForClient(client.right, client.bottom, main.view.dpi).textMargin;
    for (HWND view : {main.controls.readingView, main.controls.editor}) {
        RECT viewClient{};
        GetClientRect(view, &viewClient);
        RECT format{};
        SendMessageW(view, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        // The control may add its own inset of a pixel or two.
        EXPECT_GE(format.left, margin);
        EXPECT_LE(format.left, margin + 2);
        EXPECT_LE(format.right, viewClient.right - margin);
        EXPECT_GE(format.right, viewClient.right - margin - 2);
    }
}

// Shows an error and, from a second thread, reads the message box's text and
// closes it; the box's modal loop keeps the calling thread until then.
std::wstring ShownErrorText(const MainWindow& main, std::string_view utf8Message) {
    std::wstring text;
    std::atomic<bool> done = false;
    std::thread reader([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            HWND box = FindWindowW(L"#32770", L"Wendlesmarch Markdown");
            wchar_t buffer[256]{};
            // The box may be found before its text is in place.
            if (box != nullptr && GetWindow(box, GW_OWNER) == main.window &&
                GetDlgItemTextW(box, 0xFFFF, buffer, 256) > 0) {
                text = buffer;
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    main.ShowError(utf8Message);
    done = true;
    reader.join();
    return text;
}

TEST_F(InProcessMainWindow, ShowErrorDecodesTheMessageOrSaysTheOperationFailed) {
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ShownErrorText(main, "Caf\xC3\xA9 could not be opened."), L"Caf\u00E9 could not be opened.");
    EXPECT_EQ(ShownErrorText(main, "Broken \xC3 text"), L"The operation could not be completed.");
}

}  // namespace
}  // namespace wendle
