// The Find command's decisions: which text seeds the dialog, which ranges a
// search covers, and what it says when nothing matches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wendle {

// Room for the search text in the Find dialog's buffer, terminator included.
inline constexpr std::size_t FindTextCapacity = 256;

// The selected text when it is a non-empty piece of one line shorter than the
// dialog's buffer; nothing otherwise, and the previous search text stays.
std::optional<std::u16string> FindSeed(std::u16string_view viewText, std::size_t selectionStart,
                                       std::size_t selectionEnd);

// A rich-edit search range: from `from` towards `to`, which is below `from`
// when searching up; -1 stands for the end of the text.
struct SearchRange {
    std::int32_t from = 0;
    std::int32_t to = 0;

    friend bool operator==(const SearchRange&, const SearchRange&) = default;
};

enum class SearchDirection : std::uint8_t { Down, Up };

// How Find and the links to a heading search a view.
struct SearchOptions {
    SearchDirection direction = SearchDirection::Down;
    bool matchCase = false;
    bool wrap = false;  // once around the text when the first search finds nothing
};

struct SearchPlan {
    SearchRange first;  // from the start position onwards
    SearchRange wrap;   // the part the first search left out
};

// start < 0 continues after the current match: at the selection's end going
// down, at its start going up. textLength is the view's text length.
SearchPlan PlanSearch(SearchDirection direction, std::int32_t start, std::int32_t selectionStart, std::int32_t selectionEnd,
                      std::int32_t textLength);

// "No matches for “text”."
std::u16string NoMatchesText(std::u16string_view searchText);

}  // namespace wendle
