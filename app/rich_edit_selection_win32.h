// A rich-edit control's selection as the portable TextSelection.
#pragma once

#include <windows.h>
#include <richedit.h>

#include "app/markdown_edits.h"

namespace wendle {

inline TextSelection GetSelection(HWND control) noexcept {
    CHARRANGE range{};
    SendMessageW(control, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    // The control never reports negative positions for its own selection.
    return {static_cast<std::size_t>(range.cpMin < 0 ? 0 : range.cpMin),
            static_cast<std::size_t>(range.cpMax < 0 ? 0 : range.cpMax)};
}

inline void SetSelection(HWND control, TextSelection selection) noexcept {
    CHARRANGE range{static_cast<LONG>(selection.start), static_cast<LONG>(selection.end)};
    SendMessageW(control, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

}  // namespace wendle
