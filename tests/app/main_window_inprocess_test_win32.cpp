// The main window created inside the test process, where its state and
// messages that carry pointers (WM_DPICHANGED, WM_GETMINMAXINFO) can be reached.
#include <windows.h>
#include <richedit.h>
#include <ole2.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <span>
#include <filesystem>
#include <fstream>
#include <vector>
#include <chrono>
#include <string>
#include <thread>

#include "app/child_control_styles_win32.h"
#include "app/command_ids.h"
#include "app/file_time.h"
#include "app/menu_model.h"
#include "app/layout.h"
#include "app/main_window_win32.h"
#include "base/screen_units.h"
#include "app/startup_win32.h"
#include "tests/app/app_driver_win32.h"
#include "tests/support/test_files.h"

namespace wendle {
namespace {

// Creates the real main window inside the test process, a new one for each test, and checks both
// what Win32 reports and the MainWindow state behind it. The suite setup has to run before the
// first window is made, since it loads the rich-edit library and registers the window class. Tests
// drive the window with sent messages and direct calls, whose effects they check as soon as the
// call returns; only the error box needs a second thread, because it blocks its caller. The
// thread's message queue and the clipboard outlive a test, so the fixture drains the first and
// tests fill the second before relying on it.
class InProcessMainWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // As the program does: the controls' clipboard goes through OLE.
        OleInitialize(nullptr);
        // Loading this library registers the RICHEDIT50W class, without which no rich-edit control
        // can be created. The handle is not kept, so the library stays loaded for the whole run.
        LoadLibraryExW(L"msftedit.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        // Registered for the same module handle that main is constructed with, because a window
        // class is looked up by module as well as by name.
        RegisterMainWindowClass(GetModuleHandleW(nullptr));
    }
    // The body runs before the members are destroyed, so messages sent during DestroyWindow still
    // reach a live MainWindow.
    ~InProcessMainWindow() override {
        if (main.window != nullptr) DestroyWindow(main.window);
        // WM_DESTROY posted the quit message; left in the queue it would end
        // the next test's message boxes at once.
        MSG quit{};
        // The filter removes WM_QUIT alone and leaves other messages queued; the loop ends when no
        // quit message is left.
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    // Must stay declared before window: members are initialised in declaration order, and the next
    // initialiser uses this object.
    MainWindow main{GetModuleHandleW(nullptr)};
    // Null if creation failed. An initialiser cannot end a test, so the tests that use the window
    // assert it first.
    HWND window = CreateMainWindow(main);
};

// Gives the child's rectangle in the parent's client coordinates, the ones LayoutForClient works
// in. With the client origin at screen (100, 80), a child at screen (140, 130) comes out at (40,
// 50).
PixelRect ChildRect(HWND parent, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    // The RECT is read as two points, its top left and bottom right corners, hence the count of 2.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right, r.bottom};
}

// Reads back the height the font was created with. Negative values are character heights and
// positive ones cell heights, so the sign matters in comparisons. If the query fails, the zeroed
// structure gives 0.
LONG FontHeight(const UniqueFont& font) {
    LOGFONTW description{};
    GetObjectW(font.get(), sizeof description, &description);
    return description.lfHeight;
}

TEST_F(InProcessMainWindow, DpiChangeRecreatesFontsAndLaysOutAgain) {
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(main.window, window);
    EXPECT_EQ(main.view.dpi, GetDpiForWindow(window));

    // 1400 by 1000 is above the minimum size checked at the end, so that limit cannot alter the
    // rectangle.
    RECT suggested{40, 30, 40 + 1400, 30 + 1000};
    // Sending the message runs the handler without a monitor of another DPI. The handler has
    // finished when the call returns, so the rectangle may live on this stack.
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(main.view.dpi, 144u);
    RECT placed{};
    GetWindowRect(window, &placed);
    EXPECT_TRUE(EqualRect(&placed, &suggested));

    // The scale is 144/96 = 1.5, so these heights correspond to 18, 12 and 13 pixels at 96 DPI; 13
    // * 1.5 is the 19.5 that needs rounding.
    EXPECT_EQ(FontHeight(main.fonts.title), -27);
    EXPECT_EQ(FontHeight(main.fonts.status), -18);
    EXPECT_EQ(FontHeight(main.fonts.button), -20);  // 19.5 rounds away from zero
    // A button knows just the font handle it was last sent. After the fonts are recreated the new
    // handle has to be sent again, or the button would go on using the old one.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(main.controls.openButton, WM_GETFONT, 0, 0)), main.fonts.button.get());
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(main.controls.exportButton, WM_GETFONT, 0, 0)), main.fonts.button.get());

    RECT client{};
    GetClientRect(window, &client);
    // The expected places come from the layout function itself, so this checks that the handler
    // applies it for the new client size and DPI, not that its numbers are right.
    const ChildLayout layout = LayoutForClient(client.right, client.bottom, 144);
    EXPECT_EQ(ChildRect(window, main.controls.readingView), layout.views);
    // Both views fill the same rectangle; visibility alone decides which one is seen.
    EXPECT_EQ(ChildRect(window, main.controls.editor), layout.views);
    EXPECT_EQ(ChildRect(window, main.controls.openButton), layout.openButton);
    EXPECT_EQ(ChildRect(window, main.controls.exportButton), layout.exportButton);

    // The structure starts zeroed and the message is sent directly, so the limits below are what
    // the handler wrote, for the 144 DPI set above.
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
    EXPECT_EQ(GetControlText(main.controls.editor), u"");
    EXPECT_EQ(GetControlText(main.controls.readingView), u"");
    EXPECT_FALSE(main.view.sourceMode);
    EXPECT_TRUE(main.document.readingCurrent);
    EXPECT_EQ(main.document.lastWriteTime, 0);

    // A path that names no file: the document still shows, its time is unreadable.
    main.document.dirty = true;
    // The dirty flag was set just before, so finding it clear afterwards shows that displaying a
    // document resets it.
    main.DisplayDocument(DocumentText{u"# Hello\n\nSome *text*.", u"\n", TextEncoding::Utf8Bom},
                         u"C:\\nowhere\\notes.md", DocumentView::Source);
    GetWindowTextW(window, title, 128);
    EXPECT_STREQ(title, L"notes.md \u2014 Wendlesmarch Markdown");
    EXPECT_FALSE(main.document.dirty);
    EXPECT_TRUE(main.view.sourceMode);
    // The style bit is read instead of calling IsWindowVisible, which would also depend on whether
    // the parent is shown.
    EXPECT_TRUE(GetWindowLongW(main.controls.editor, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(GetWindowLongW(main.controls.readingView, GWL_STYLE) & WS_VISIBLE);
    // The heading is one block and the paragraph the other; the emphasis inside the paragraph adds
    // none.
    EXPECT_EQ(main.document.blocks.size(), 2u);
    EXPECT_EQ(main.document.snapshot.encoding, TextEncoding::Utf8Bom);
    EXPECT_EQ(main.document.lastWriteTime, UnreadableFileTime);
    EXPECT_EQ(SendMessageW(main.controls.editor, EM_CANUNDO, 0, 0), 0);  // loading is not an edit to undo
}

// The styles the children are created with, scroll bars included: a running
// control clears WS_VSCROLL while it has nothing to scroll.
TEST(ChildControlStyles, AreTheDocumentedValues) {
    // Written as literals so that a change to any flag fails here. The out-of-process test
    // compares running controls with the same numbers, so a deliberate change has to be made in
    // both places.
    EXPECT_EQ(ReadingViewStyle, 0x50210904u);
    EXPECT_EQ(EditorStyle, 0x40211104u);
    EXPECT_EQ(HeaderButtonStyle, 0x5001000Bu);
}

// What the views keep of their configuration. Not checked: the Reading view's
// link notifications without focus, as Wine 8 ignores EM_SETEDITSTYLE.
TEST_F(InProcessMainWindow, ViewsAreConfiguredAsCreated) {
    ASSERT_NE(window, nullptr);
    // Plain-text mode keeps formatting out of the Markdown source, and multilevel undo lets more
    // than one edit be taken back.
    EXPECT_EQ(SendMessageW(main.controls.editor, EM_GETTEXTMODE, 0, 0), TM_PLAINTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE);
    EXPECT_EQ(SendMessageW(main.controls.readingView, EM_GETEVENTMASK, 0, 0), ENM_LINK);
    // A rich edit sends EN_CHANGE only if its event mask asks for it. Without this bit, typing
    // would not mark the document dirty or the Reading view out of date.
    EXPECT_EQ(SendMessageW(main.controls.editor, EM_GETEVENTMASK, 0, 0), ENM_CHANGE);
    // Far above a rich edit's small default limit: 0x1000000 is 16,777,216 characters, and the
    // Reading view gets twice that.
    EXPECT_EQ(SendMessageW(main.controls.editor, EM_GETLIMITTEXT, 0, 0), 0x1000000);
    EXPECT_EQ(SendMessageW(main.controls.readingView, EM_GETLIMITTEXT, 0, 0), 0x2000000);

    CHARFORMAT2W format{};
    // The control tells the versions of this structure apart by its size, so the field must be set
    // before the message is sent.
    format.cbSize = sizeof format;
    SendMessageW(main.controls.editor, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    EXPECT_STREQ(format.szFaceName, L"Consolas");
    // Heights are in twips, twentieths of a point: 225 is 11.25 points, or 15 pixels at 96 DPI.
    EXPECT_EQ(format.yHeight, 225);
    EXPECT_EQ(format.crTextColor, RGB(0x19, 0x27, 0x39));
    EXPECT_EQ(format.dwEffects & CFE_AUTOCOLOR, 0u);  // the colour set, not the system's

    // Files dropped on the window are accepted.
    EXPECT_NE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
}

// Whether this system's rich-edit control moves its text for EM_SETMARGINS
// (Wine 8's does not: its formatting rectangle stays the client rectangle).
bool RichEditHonoursMargins(HWND parent) {
    // A hidden control with no other configuration, so that nothing but the margin message can
    // move its formatting rectangle. At 400 pixels wide it has room for two margins of 50.
    const HWND probe = CreateWindowExW(0, L"RICHEDIT50W", L"", WS_CHILD | ES_MULTILINE, 0, 0, 400, 100, parent,
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(probe, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(50, 50));
    RECT format{};
    SendMessageW(probe, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    DestroyWindow(probe);
    // If the probe could not be created, the rectangle stays zero and the answer is false, so the
    // margin test is skipped.
    return format.left >= 50;
}

TEST_F(InProcessMainWindow, BothViewsGetTheTextMarginOnEachSide) {
    ASSERT_NE(window, nullptr);
    if (!RichEditHonoursMargins(window)) GTEST_SKIP() << "this rich-edit control ignores EM_SETMARGINS";
    RECT client{};
    GetClientRect(window, &client);
    // One margin serves both views, worked out from the main window's client width and not from
    // each view's own.
    const std::int32_t margin = LayoutForClient(client.right, client.bottom, main.view.dpi).textMargin;
    for (HWND view : {main.controls.readingView, main.controls.editor}) {
        RECT viewClient{};
        GetClientRect(view, &viewClient);
        RECT format{};
        SendMessageW(view, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        // The control may add its own inset of a pixel or two.
        EXPECT_GE(format.left, margin);
        EXPECT_LE(format.left, margin + 2);
        // The right edge is measured inwards from the view's width. With a margin of 40 and a view
        // 800 wide, left may be 40 to 42 and right 758 to 760.
        EXPECT_LE(format.right, viewClient.right - margin);
        EXPECT_GE(format.right, viewClient.right - margin - 2);
    }
}

// Shows an error and, from a second thread, reads the message box's text and
// closes it; the box's modal loop keeps the calling thread until then.
std::wstring ShownErrorText(const MainWindow& main, std::string_view utf8Message) {
    // The reader thread writes this and the calling thread reads it only after join, so it needs
    // no lock.
    std::wstring text;
    std::atomic<bool> done = false;
    // The thread has to be running before ShowError is called, because that call does not return
    // while the box is open.
    std::thread reader([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            // #32770 is the system's dialog class, which message boxes use. The owner check below
            // rules out a box of the same title that belongs to another window.
            HWND box = FindWindowW(L"#32770", L"Wendlesmarch Markdown");
            wchar_t buffer[256]{};
            // The box may be found before its text is in place.
            if (box != nullptr && GetWindow(box, GW_OWNER) == main.window &&
                GetDlgItemTextW(box, 0xFFFF, buffer, 256) > 0) {
                text = buffer;
                // Posted, so this thread does not wait for the box; its modal loop handles the
                // click. The text is copied first, as it is gone once the box closes.
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    main.ShowError(utf8Message);
    // Matters when ShowError returns without the reader having found a box: the reader then stops
    // at its next check instead of polling until the deadline.
    done = true;
    reader.join();
    return text;
}

TEST_F(InProcessMainWindow, ShowErrorDecodesTheMessageOrSaysTheOperationFailed) {
    ASSERT_NE(window, nullptr);
    // The bytes C3 A9 are the UTF-8 form of U+00E9, so two bytes must become one character.
    EXPECT_EQ(ShownErrorText(main, "Caf\xC3\xA9 could not be opened."), L"Caf\u00E9 could not be opened.");
    // C3 announces a second byte, but a space follows. The whole message is replaced, not just the
    // broken byte.
    EXPECT_EQ(ShownErrorText(main, "Broken \xC3 text"), L"The operation could not be completed.");
}


// Looks the item up by position, because an item that opens a submenu has no command id to search
// for. A position with no item gives an empty string, and text beyond 127 characters is cut off.
std::wstring MenuString(HMENU menu, UINT position) {
    wchar_t text[128]{};
    GetMenuStringW(menu, position, text, 128, MF_BYPOSITION);
    return text;
}

// Compares a menu with its model item by item and calls itself for submenus. A failed ASSERT ends
// only the call it is in, so the callers go on with their remaining items. The count is checked
// first because the loop uses one index for both sides.
void ExpectMenuMatches(HMENU menu, const std::vector<MenuItem>& items, const std::wstring& where) {
    ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(items.size())) << testing::Narrow(where);
    for (UINT i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STATE;
        ASSERT_TRUE(GetMenuItemInfoW(menu, i, TRUE, &info));
        // An item without text is the model's separator; it has no label, state or id worth
        // comparing.
        if (item.text.empty()) {
            EXPECT_NE(info.fType & MFT_SEPARATOR, 0u) << testing::Narrow(where) << " item " << i;
            continue;
        }
        const std::wstring text = MenuString(menu, i);
        EXPECT_EQ(text, std::wstring(item.text.begin(), item.text.end())) << testing::Narrow(where);
        EXPECT_EQ(info.fState & MFS_GRAYED, 0u) << testing::Narrow(text) << " starts grayed";
        // An item with children is checked through its submenu, and its own id is not compared.
        if (!item.items.empty()) {
            ASSERT_NE(info.hSubMenu, nullptr) << testing::Narrow(text);
            ExpectMenuMatches(info.hSubMenu, item.items, text);
        } else {
            EXPECT_EQ(info.wID, item.id) << testing::Narrow(text);
        }
    }
}

TEST_F(InProcessMainWindow, MenuBarHasTheFiveMenusWithTheirItems) {
    ASSERT_NE(window, nullptr);
    const HMENU bar = GetMenu(window);
    ASSERT_NE(bar, nullptr);
    const std::vector<MenuItem> menus = MenuBar();
    ASSERT_EQ(GetMenuItemCount(bar), static_cast<int>(menus.size()));
    for (UINT i = 0; i < menus.size(); ++i) {
        EXPECT_EQ(MenuString(bar, i), std::wstring(menus[i].text.begin(), menus[i].text.end()));
        // If the bar item has no submenu, GetSubMenu gives null, the item count is then -1, and
        // the first check in the helper fails.
        ExpectMenuMatches(GetSubMenu(bar, static_cast<int>(i)), menus[i].items, MenuString(bar, i));
    }
}

TEST_F(InProcessMainWindow, AcceleratorTableHoldsTheCommandTablesKeys) {
    const UniqueAccelerators table = CreateMainAccelerators();
    ASSERT_TRUE(table);
    // With a null buffer the call only returns the number of entries, which sizes the vector for
    // the second call.
    std::vector<ACCEL> entries(static_cast<std::size_t>(CopyAcceleratorTableW(table.get(), nullptr, 0)));
    const std::vector<AcceleratorKey> keys = AcceleratorKeys();
    // The loop below indexes keys by the entries' positions, so differing sizes must stop the test
    // here. Order counts too: entry i has to come from key i.
    ASSERT_EQ(entries.size(), keys.size());
    CopyAcceleratorTableW(table.get(), entries.data(), static_cast<int>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool control = keys[i].modifiers == Modifiers::Ctrl || keys[i].modifiers == Modifiers::CtrlShift;
        const bool shift = keys[i].modifiers == Modifiers::CtrlShift;
        // Keys are virtual-key codes, so FVIRTKEY is expected in each entry. Ctrl gives 0x01 |
        // 0x08 = 0x09, and Ctrl with Shift adds 0x04 for 0x0D.
        const BYTE expected = static_cast<BYTE>(FVIRTKEY | (control ? FCONTROL : 0) | (shift ? FSHIFT : 0));
        EXPECT_EQ(entries[i].fVirt & ~0x80, expected) << "entry " << i;  // 0x80 marks the table's last entry
        EXPECT_EQ(entries[i].key, keys[i].virtualKey) << "entry " << i;
        EXPECT_EQ(entries[i].cmd, keys[i].id) << "entry " << i;
    }
}

// Looks up by command id. An id the menu lacks gives all bits set, so a check that a flag is clear
// fails for it.
UINT ItemState(HMENU menu, UINT id) {
    return GetMenuState(menu, id, MF_BYCOMMAND);
}

TEST_F(InProcessMainWindow, EditAndViewMenusFollowTheViewSelectionAndClipboard) {
    ASSERT_NE(window, nullptr);
    const HMENU bar = GetMenu(window);
    // Submenus are fetched by their place in the bar, so moving a menu there means changing these
    // indexes.
    const HMENU edit = GetSubMenu(bar, 1);
    const HMENU viewMenu = GetSubMenu(bar, 2);
    // Stands in for the message Windows sends just before a popup appears. The item states are
    // brought up to date then, so each group of checks opens its menu first. The high word of the
    // last argument is zero, meaning this is not the window menu.
    const auto open = [&](HMENU popup) { SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 1); };

    // Reading view, nothing selected: only the always-on items.
    open(edit);
    for (UINT id : {command::Undo, command::Redo, command::Cut, command::Copy, command::Paste}) {
        EXPECT_NE(ItemState(edit, id) & MF_GRAYED, 0u) << "id " << id;
    }
    EXPECT_EQ(ItemState(edit, command::SelectAll) & MF_GRAYED, 0u);
    open(viewMenu);
    EXPECT_NE(ItemState(viewMenu, command::ReadingView) & MF_CHECKED, 0u);
    EXPECT_EQ(ItemState(viewMenu, command::EditMarkdown) & MF_CHECKED, 0u);

    // The editor after typing, with text selected and text on the clipboard.
    main.ShowView(DocumentView::Source);
    // TRUE makes the insertion undoable, which is what enables Undo below.
    SendMessageW(main.controls.editor, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"typed"));
    main.ExecuteCommand(command::SelectAll);
    main.ExecuteCommand(command::Copy);
    open(edit);
    for (UINT id : {command::Undo, command::Cut, command::Copy, command::Paste}) {
        EXPECT_EQ(ItemState(edit, id) & MF_GRAYED, 0u) << "id " << id;
    }
    // Nothing has been undone yet, so there is nothing to redo.
    EXPECT_NE(ItemState(edit, command::Redo) & MF_GRAYED, 0u);
    open(viewMenu);
    EXPECT_NE(ItemState(viewMenu, command::EditMarkdown) & MF_CHECKED, 0u);
    EXPECT_EQ(ItemState(viewMenu, command::ReadingView) & MF_CHECKED, 0u);

    // The window menu (high word set) is left alone.
    EnableMenuItem(edit, command::Cut, MF_BYCOMMAND | MF_GRAYED);
    // The selection that enabled Cut is still there, so handling this message would enable it
    // again; staying grayed shows that the message was ignored.
    SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), MAKELPARAM(1, 1));
    EXPECT_NE(ItemState(edit, command::Cut) & MF_GRAYED, 0u);
}

// Returns an empty string when the clipboard cannot be opened or holds no text. The handle belongs
// to the clipboard, so it is locked and unlocked but not freed, and the text is copied before the
// clipboard is closed.
std::wstring ClipboardText(HWND owner) {
    std::wstring text;
    if (!OpenClipboard(owner)) return text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void PutClipboardText(HWND owner, const std::wstring& text) {
    if (!OpenClipboard(owner)) return;
    EmptyClipboard();
    // The clipboard requires movable memory, and the text needs its terminator: "pasted" takes (6
    // + 1) * 2 = 14 bytes.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    // From here the system owns the memory, which is why it is unlocked before and not freed
    // after.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

TEST_F(InProcessMainWindow, ClipboardCommandsChangeOnlyTheShownEditor) {
    ASSERT_NE(window, nullptr);
    main.DisplayDocument(DocumentText{u"Reading text", u"\n", TextEncoding::Utf8}, u"", DocumentView::Reading);
    const HWND editor = main.controls.editor;

    // Copy works in the Reading view; Cut, Paste and Undo do nothing there.
    main.ExecuteCommand(command::SelectAll);
    main.ExecuteCommand(command::Copy);
    // Only the first 12 characters, the length of the text, are compared, so paragraph ends added
    // by the rendered view do not matter.
    EXPECT_EQ(ClipboardText(window).substr(0, 12), L"Reading text");
    main.ExecuteCommand(command::Paste);
    main.ExecuteCommand(command::Cut);
    EXPECT_EQ(GetControlText(editor), u"Reading text");
    EXPECT_FALSE(main.document.dirty);

    // In the editor, Paste inserts the clipboard's plain text and is an edit.
    PutClipboardText(window, L"pasted");
    main.ExecuteCommand(command::EditMarkdown);
    // An empty selection at 12 is the caret right after "Reading text", so the paste is expected
    // at the end.
    CHARRANGE end{12, 12};
    SendMessageW(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
    main.ExecuteCommand(command::Paste);
    EXPECT_TRUE(main.document.dirty);
    if (testing::RunningUnderWine()) {
        // Wine 8's rich edit in plain-text mode streams a paste over the whole
        // text instead of the selection, and cannot undo it.
        EXPECT_NE(GetControlText(editor).find(u"pasted"), std::u16string::npos);
        return;
    }
    EXPECT_EQ(GetControlText(editor), u"Reading textpasted");
    main.ExecuteCommand(command::Undo);
    EXPECT_EQ(GetControlText(editor), u"Reading text");
}

TEST_F(InProcessMainWindow, AnEditThenTwoSwitchesRendersOnce) {
    ASSERT_NE(window, nullptr);
    main.DisplayDocument(DocumentText{u"# First", u"\n", TextEncoding::Utf8}, u"", DocumentView::Source);
    const HWND editor = main.controls.editor;
    const HWND reading = main.controls.readingView;
    // The new text goes in at the start. The edit marks the Reading view out of date but does not
    // render it yet.
    SendMessageW(editor, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"Edited "));
    EXPECT_FALSE(main.document.readingCurrent);
    EXPECT_TRUE(main.document.dirty);

    main.ExecuteCommand(command::SwitchView);  // to the Reading view: renders
    EXPECT_FALSE(main.view.sourceMode);
    EXPECT_TRUE(main.document.readingCurrent);
    // The inserted text moves the # away from the start of the line, so it is no longer a heading
    // mark and shows as plain text. The compared length is 7 + 7 = 14.
    EXPECT_EQ(GetControlText(reading).substr(0, 14), u"Edited # First");
    EXPECT_EQ(main.document.snapshot.text, u"Edited # First");

    // A change the program makes itself is no edit, so the next switches
    // show the Reading view as it is instead of rendering again.
    main.document.suppressChange = true;
    SetWindowTextW(editor, L"Not rendered");
    main.document.suppressChange = false;
    main.ExecuteCommand(command::SwitchView);
    EXPECT_TRUE(main.view.sourceMode);
    main.ExecuteCommand(command::SwitchView);
    // A second rendering would have put "Not rendered" here, so the older text proves that the
    // view was reused.
    EXPECT_EQ(GetControlText(reading).substr(0, 14), u"Edited # First");
    EXPECT_EQ(main.document.snapshot.text, u"Edited # First");
}

// An HDROP as the shell makes one: DROPFILES and a double-terminated list.
HGLOBAL DropOf(const std::vector<std::wstring>& names) {
    std::wstring list;
    // Each name gets its own terminator and one more ends the list, so the names a and b become a,
    // 0, b, 0, 0.
    for (const std::wstring& name : names) list += name + L'\0';
    list += L'\0';
    // GHND memory is movable and zeroed, so the fields not set below are zero.
    const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // A byte offset from the start of the structure, not a pointer; the names follow directly
    // after the header.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    // Ownership goes with the handle: the receiver of WM_DROPFILES is the one that releases it,
    // with DragFinish.
    return memory;
}

TEST_F(InProcessMainWindow, DroppingThreeFilesOpensOnlyTheFirst) {
    ASSERT_NE(window, nullptr);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "wendle-drop-test";
    std::filesystem::create_directories(folder);
    std::vector<std::wstring> names;
    for (const char* name : {"first.md", "second.md", "third.md"}) {
        // The temporary stream is closed at the end of the statement, so the contents are on disk
        // before the drop. Each file names itself, which shows which one was opened.
        std::ofstream(folder / name) << "# " << name << "\n";
        names.push_back((folder / name).wstring());
    }
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(names)), 0);
    wchar_t title[128]{};
    GetWindowTextW(window, title, 128);
    EXPECT_STREQ(title, L"first.md \u2014 Wendlesmarch Markdown");
    // The rich edit reports a paragraph end as a single carriage return, whatever line ending the
    // file has.
    EXPECT_EQ(GetControlText(main.controls.editor), u"# first.md\r");
    EXPECT_FALSE(main.view.sourceMode);
    // The checks above are EXPECTs, so a failed one still lets the folder be removed.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace wendle
