/*
 * Runs a search inside a rich-edit control and shows the match. The current selection and text
 * length go to PlanSearch, whose first range is tried before the wrap range. A match becomes the
 * new selection, so a repeated search with a negative start moves on from it; a miss leaves the
 * selection alone.
 */
#include "app/find_in_view_win32.h"

#include <commdlg.h>
#include <richedit.h>

#include <string>

#include "app/find_rules.h"
#include "text/wide_text_win32.h"

namespace wendle {
namespace {

// Counts UTF-16 units (code page 1200). The control reports failure as a negative value, which
// becomes 0 here.
std::int32_t TextLength(HWND view) noexcept {
    GETTEXTLENGTHEX query{GTL_PRECISE | GTL_NUMCHARS, 1200};
    const LRESULT length = SendMessageW(view, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&query), 0);
    return length > 0 ? static_cast<std::int32_t>(length) : 0;
}

}  // namespace

bool FindInView(HWND view, std::u16string_view text, const SearchOptions& options, std::int32_t start) {
    CHARRANGE selection{};
    SendMessageW(view, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    const SearchPlan plan = PlanSearch(options.direction, start, selection.cpMin, selection.cpMax, TextLength(view));

    const std::u16string needle(text);
    FINDTEXTEXW find{};
    find.lpstrText = WideText(needle);
    const WPARAM flags =
        (options.direction == SearchDirection::Down ? FR_DOWN : 0u) | (options.matchCase ? FR_MATCHCASE : 0u);
    // For an upward search the range runs from cpMin down to cpMax.
    find.chrg = {plan.first.from, plan.first.to};
    LRESULT found = SendMessageW(view, EM_FINDTEXTEXW, flags, reinterpret_cast<LPARAM>(&find));
    if (found < 0 && options.wrap) {
        find.chrg = {plan.wrap.from, plan.wrap.to};
        found = SendMessageW(view, EM_FINDTEXTEXW, flags, reinterpret_cast<LPARAM>(&find));
    }
    if (found < 0) return false;
    // chrgText is the range the control filled in for the match, while chrg is still the range
    // searched.
    SendMessageW(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&find.chrgText));
    SendMessageW(view, EM_SCROLLCARET, 0, 0);
    return true;
}

}  // namespace wendle
