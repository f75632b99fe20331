// The window procedure every window class of the program uses. The state
// object arrives as the creation parameter; WM_NCCREATE stores it in the
// window's user data, and from then on every message goes to its
// HandleMessage. Nothing may escape into the system: an error from a handler
// is shown with the object's ShowError, and the message returns what tells
// the system it failed: creation stops (WM_NCCREATE FALSE, WM_CREATE -1, so
// CreateWindowExW returns null), every other message returns 0.
#pragma once

#include <windows.h>

#include <exception>

#include "base/product.h"

namespace wendle {

// What a message returns when its handler raised an error.
inline LRESULT FailedMessageResult(UINT message) noexcept {
    switch (message) {
        case WM_NCCREATE:
            return FALSE;
        case WM_CREATE:
            return -1;
        default:
            return 0;
    }
}

// Window needs: HWND window; LRESULT HandleMessage(UINT, WPARAM, LPARAM);
// void ShowError(std::string_view utf8Message) noexcept.
template <typename Window>
LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    Window* self = nullptr;
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        self = static_cast<Window*>(create->lpCreateParams);
        if (self != nullptr) {
            self->window = hwnd;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    } else {
        self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    // Messages before WM_NCCREATE (WM_GETMINMAXINFO comes first) get the defaults.
    if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);

    LRESULT result = 0;
    bool failed = true;
    try {
        result = self->HandleMessage(message, wParam, lParam);
        failed = false;
    } catch (const std::exception& error) {
        self->ShowError(error.what());
    } catch (...) {
        self->ShowError(GenericFailureMessage);
    }
    if (failed) result = FailedMessageResult(message);
    // A window that never finished WM_NCCREATE gets no more of our messages
    // and leaves the state object without a window.
    if (message == WM_NCDESTROY || (message == WM_NCCREATE && result == FALSE)) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->window = nullptr;
    }
    return result;
}

}  // namespace wendle
