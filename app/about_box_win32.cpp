/*
 * Runs a modal box over the main window and handles its messages. ShowAbout stays in the dialog's
 * own message loop until the dialog procedure ends it with the id of the button pressed, which
 * becomes the result. Using the link leaves the box open and hands the address to the shell.
 */
#include "app/about_box_win32.h"

#include <commctrl.h>
#include <shellapi.h>

#include <stdexcept>
#include <string>

#include "app/main_window_win32.h"
#include "app/resources/resource_ids.h"

namespace wendle {
namespace {

// Opens the clicked link's address with the system's handler for it.
void OpenLink(HWND dialog, const NMLINK& link) noexcept {
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(dialog, L"open", link.item.szUrl, nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW returns a number dressed as a handle: above 32 is success, 32 or less an error
    // code.
    if (result <= 32) {
        MessageBoxW(dialog, WebsiteUnavailableMessage, ProductTitle, MB_ICONERROR);
    }
}

}  // namespace

INT_PTR CALLBACK AboutDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;  // the system focuses the first tab stop
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id != IDOK && id != IDCANCEL) return FALSE;
        EndDialog(dialog, id);
        return TRUE;
    }
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        // Id and code are tested before the cast below, because only these notifications of the
        // link carry an NMLINK; NM_RETURN is the Enter key.
        if (header.idFrom != WENDLE_ABOUT_LINK || (header.code != NM_CLICK && header.code != NM_RETURN)) {
            return FALSE;
        }
        OpenLink(dialog, *reinterpret_cast<const NMLINK*>(lParam));
        return TRUE;
    }
    default:
        return FALSE;
    }
}

INT_PTR ShowAboutBox(HINSTANCE instance, HWND owner) {
    // The link control's class is registered on request.
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LINK_CLASS};
    // Must run before the dialog is created, since a template with a control of an unregistered
    // class fails.
    InitCommonControlsEx(&classes);
    const INT_PTR result =
        DialogBoxParamW(instance, MAKEINTRESOURCEW(WENDLE_DIALOG_ABOUT), owner, AboutDialogProcedure, 0);
    if (result == -1) throw std::runtime_error(std::string(AboutUnavailableMessage));
    return result;
}

void MainWindow::ShowAbout() { ShowAboutBox(instance, window); }

}  // namespace wendle
