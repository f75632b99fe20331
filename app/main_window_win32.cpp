/*
 * Routes the main window's messages to MainWindow's handlers and implements those for creation,
 * layout, DPI, focus and notifications. Sizes derive from view.dpi, so creation and a DPI change
 * both store it first, then build the fonts, then place the children. LayoutChildren is the common
 * end of creation, resizing and DPI changes. Messages without a case go to DefWindowProcW, and so
 * do notifications that no link handler claims.
 */
#include "app/main_window_win32.h"

#include "app/layout.h"
#include "base/screen_units.h"
#include "text/window_procedure_win32.h"

namespace wendle {

LRESULT CALLBACK MainWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    return WindowProcedure<MainWindow>(hwnd, message, wParam, lParam);
}

std::int32_t MainWindow::Scale(std::int32_t length) const noexcept {
    return wendle::Scale(length, view.dpi);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A registered message has no fixed value, so it cannot be a case label.
    if (find.message != 0 && message == find.message) {
        // Without the zero test above, WM_NULL, whose value is 0, would arrive here while no
        // message is registered, and its lParam would be read as a pointer.
        OnFindMessage(*reinterpret_cast<const FINDREPLACEW*>(lParam));
        return 0;
    }
    switch (message) {
        case WM_CREATE:
            return OnCreate();
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_SIZE:
            LayoutChildren();
            return 0;
        case WM_SETFOCUS:
            OnSetFocus();
            return 0;
        case WM_PAINT:
            PaintChrome();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the paint fills every pixel; erasing first would flicker
        case WM_GETMINMAXINFO:
            OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
            return 0;
        case WM_DRAWITEM:
            DrawHeaderButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            // A non-zero result tells the system that the item has been drawn.
            return 1;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_NOTIFY:
            return OnNotify(wParam, lParam);
        case WM_COMMAND:
            OnCommand(wParam, lParam);
            return 0;
        case WM_INITMENUPOPUP:
            // A non-zero high word is the window menu, which keeps its own states.
            if (HIWORD(lParam) == 0) UpdateMenuState(reinterpret_cast<HMENU>(wParam));
            return 0;
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_DPICHANGED:
            OnDpiChanged(wParam, lParam);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT MainWindow::OnCreate() {
    // Scale reads this value, so it has to be set before the fonts are made and the children are
    // laid out.
    view.dpi = GetDpiForWindow(window);
    // A result of -1 from WM_CREATE makes the system destroy the window, and its creation call
    // returns null.
    if (!CreateChildControls()) return -1;
    BuildMenuBar();
    CreateFonts();
    LayoutChildren();
    UpdateTitle();
    return 0;
}

void MainWindow::CreateFonts() {
    const auto make = [this](std::int32_t pixels, int weight) {
        // The negative height asks for a character height rather than a cell height, which would
        // include internal leading: a scaled size of 27 is passed as -27.
        return UniqueFont(CreateFontW(-Scale(pixels), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                      CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI"));
    };
    fonts.title = make(18, 600);
    fonts.status = make(12, 400);
    fonts.button = make(13, 600);
    // The buttons only borrow this handle, so fonts.button must keep the font alive. After a DPI
    // change both need the new handle, because the assignment above has replaced the font they
    // were using.
    const auto font = reinterpret_cast<WPARAM>(fonts.button.get());
    SendMessageW(controls.openButton, WM_SETFONT, font, TRUE);
    SendMessageW(controls.exportButton, WM_SETFONT, font, TRUE);
}

void MainWindow::LayoutChildren() {
    RECT client{};
    GetClientRect(window, &client);
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    const ChildLayout layout = LayoutForClient(client.right, client.bottom, view.dpi);
    // Both margins in one LPARAM: left in the low word, right in the high word.
    const auto margin = static_cast<std::uint32_t>(layout.textMargin) & 0xFFFFu;
    // A margin of 24 becomes 0x00180018.
    const auto margins = static_cast<LPARAM>(margin | (margin << 16));
    for (HWND textView : {controls.editor, controls.readingView}) {
        MoveWindow(textView, layout.views.left, layout.views.top, layout.views.width(),
                   layout.views.height(), TRUE);
        SendMessageW(textView, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, margins);
    }
    const auto place = [](HWND button, const PixelRect& r) {
        MoveWindow(button, r.left, r.top, r.width(), r.height(), TRUE);
    };
    place(controls.exportButton, layout.exportButton);
    place(controls.openButton, layout.openButton);
    // The header and status bands are painted by the window itself, so moving the children is not
    // enough to refresh them.
    InvalidateRect(window, nullptr, TRUE);
}

void MainWindow::OnDpiChanged(WPARAM wParam, LPARAM lParam) {
    // Windows reports the same DPI for both axes, so the low word is sufficient.
    view.dpi = LOWORD(wParam);
    CreateFonts();
    const auto& suggested = *reinterpret_cast<const RECT*>(lParam);
    // This can send WM_SIZE before it returns, and that runs LayoutChildren; the new DPI and fonts
    // are therefore already in place. The explicit layout afterwards covers a window whose size
    // did not change.
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    LayoutChildren();
}

void MainWindow::OnSetFocus() {
    // The frame passes the focus on, so that keys reach the view the user sees.
    SetFocus(ActiveView());
}

LRESULT MainWindow::OnNotify(WPARAM wParam, LPARAM lParam) {
    const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
    if (header.hwndFrom == controls.readingView && header.code == EN_LINK) {
        // NMHDR is the first member of ENLINK, but the cast holds only for EN_LINK, which is why
        // the code is tested first.
        if (const LRESULT handled = OnLinkNotify(*reinterpret_cast<const ENLINK*>(lParam))) return handled;
    }
    return DefWindowProcW(window, WM_NOTIFY, wParam, lParam);
}

void MainWindow::OnGetMinMaxInfo(MINMAXINFO& info) const {
    // The other fields keep the values the system filled in.
    const PixelSize minimum = MinimumTrackSize(view.dpi);
    info.ptMinTrackSize.x = minimum.width;
    info.ptMinTrackSize.y = minimum.height;
}

}  // namespace wendle
