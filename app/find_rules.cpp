/*
 * Works on plain text and positions, without touching a window. FindSeed vets a selection as
 * search text, and PlanSearch splits the view into a first range and the remainder for wrapping.
 */
#include "app/find_rules.h"

namespace wendle {

std::optional<std::u16string> FindSeed(std::u16string_view viewText, std::size_t selectionStart,
                                       std::size_t selectionEnd) {
    if (selectionEnd <= selectionStart || selectionEnd - selectionStart >= FindTextCapacity) return std::nullopt;
    // substr throws when the start lies past the text; an end past it is merely clipped.
    if (selectionStart >= viewText.size()) return std::nullopt;
    const std::u16string_view selected = viewText.substr(selectionStart, selectionEnd - selectionStart);
    if (selected.find_first_of(u"\r\n") != std::u16string_view::npos) return std::nullopt;
    return std::u16string(selected);
}

SearchPlan PlanSearch(SearchDirection direction, std::int32_t start, std::int32_t selectionStart,
                      std::int32_t selectionEnd, std::int32_t textLength) {
    const bool down = direction == SearchDirection::Down;
    if (start < 0) start = down ? selectionEnd : selectionStart;
    // With selection 10 to 14 in 100 characters, down gives 14 to the end, then 0 to 14; up gives
    // 10 to 0, then 100 to 10.
    if (down) return {{start, -1}, {0, start}};
    return {{start, 0}, {textLength, start}};
}

std::u16string NoMatchesText(std::u16string_view searchText) {
    std::u16string text(u"No matches for \u201C");
    text += searchText;
    text += u"\u201D.";
    return text;
}

}  // namespace wendle
