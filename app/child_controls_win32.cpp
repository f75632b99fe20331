/*
 * Creates the two rich-edit views and the two header buttons as children of the main window, then
 * sets up the views by messages. CreateChildControls goes on to ConfigureChildControls once all
 * four handles exist, because the messages there need live windows. The children start at zero
 * size, so they need a later layout to become visible.
 */
#include <windows.h>
#include <richedit.h>
#include <shellapi.h>

#include "app/child_control_styles_win32.h"
#include "app/chrome_geometry.h"
#include "app/main_window_win32.h"

namespace wendle {

namespace {

// Msftedit.dll registers this class, so it must be loaded before the views are created.
constexpr wchar_t RichEditClass[] = L"RICHEDIT50W";

// Not every header set names it: link notifications also while the view has no focus.
constexpr WPARAM NoFocusLinkNotify = 0x20;
constexpr LPARAM EditorTextLimit = 0x1000000;       // the largest document that loads
constexpr LPARAM ReadingViewTextLimit = 0x2000000;  // room for list markers and table cells

}  // namespace

bool MainWindow::CreateChildControls() {
    // For a child window the menu argument carries the control id, which comes back in the low
    // word of WM_COMMAND.
    const auto create = [this](const wchar_t* className, const wchar_t* text, DWORD style, int id) {
        return CreateWindowExW(0, className, text, style, 0, 0, 0, 0, window,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    };
    ChildControls& c = controls;
    c.readingView = create(RichEditClass, L"", ReadingViewStyle, 0);
    c.editor = create(RichEditClass, L"", EditorStyle, 0);
    c.openButton = create(L"BUTTON", L"Open", HeaderButtonStyle, OpenButtonId);
    c.exportButton = create(L"BUTTON", L"Export", HeaderButtonStyle, ExportButtonId);
    if (!c.readingView || !c.editor || !c.openButton || !c.exportButton) return false;
    ConfigureChildControls();
    return true;
}

void MainWindow::ConfigureChildControls() {
    const HWND editor = controls.editor;
    const HWND readingView = controls.readingView;
    // The text mode can be changed only while the control is empty, so this precedes any loading.
    SendMessageW(editor, EM_SETTEXTMODE, TM_PLAINTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE, 0);
    SendMessageW(readingView, EM_SETBKGNDCOLOR, 0, RGB(255, 255, 255));
    SendMessageW(editor, EM_SETBKGNDCOLOR, 0, RGB(255, 255, 255));
    SendMessageW(readingView, EM_SETEVENTMASK, 0, ENM_LINK);
    SendMessageW(readingView, EM_SETEDITSTYLE, NoFocusLinkNotify, static_cast<LPARAM>(NoFocusLinkNotify));
    // Without ENM_CHANGE a rich-edit control sends no EN_CHANGE, and OnCommand would not see
    // edits.
    SendMessageW(editor, EM_SETEVENTMASK, 0, ENM_CHANGE);
    SendMessageW(editor, EM_EXLIMITTEXT, 0, EditorTextLimit);
    SendMessageW(readingView, EM_EXLIMITTEXT, 0, ReadingViewTextLimit);

    CHARFORMAT2W format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE;
    format.yHeight = 225;  // twips: 11.25 points
    format.crTextColor = RGB(0x19, 0x27, 0x39);
    lstrcpynW(format.szFaceName, L"Consolas", LF_FACESIZE);
    SendMessageW(editor, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));

    DragAcceptFiles(window, TRUE);
}

}  // namespace wendle
