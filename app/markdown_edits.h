// The Format menu's edits as plain functions of the editor's text and
// selection. The text is the editor's own: paragraphs end with CR, and a
// position is an index into it (a CR counts as one character), so the result
// applies to the control as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wendle {

struct TextSelection {
    std::size_t start = 0;
    std::size_t end = 0;

    friend bool operator==(const TextSelection&, const TextSelection&) = default;
};

// Replace `range` by `replacement` as one undoable step, then select `after`.
struct TextEdit {
    TextSelection range;
    std::u16string replacement;
    TextSelection after;

    friend bool operator==(const TextEdit&, const TextEdit&) = default;
};

// A wrap command's markers: before and after the selected text.
enum class AfterWrap : std::uint8_t {
    SelectWrapped,  // the text that was selected, now between the markers
    SelectUrl,      // the "https://" at the end of a link's after-marker
};
struct WrapMarkers {
    std::u16string_view before;
    std::u16string_view after;
    AfterWrap select = AfterWrap::SelectWrapped;
    friend bool operator==(const WrapMarkers&, const WrapMarkers&) = default;
};

// A line command's prefix and how it treats each line.
enum class LineRule : std::uint8_t {
    Prefix,          // the prefix goes before the line's text
    ReplaceHeading,  // the prefix replaces a heading marker the line has
    Numbered,        // "1. ", "2. ", ... in place of the prefix
};
struct LinePrefix {
    std::u16string_view prefix;
    LineRule rule = LineRule::Prefix;
    friend bool operator==(const LinePrefix&, const LinePrefix&) = default;
};

// Puts the markers around the selected text and selects what markers.select
// says; with nothing selected, SelectWrapped leaves the caret between the
// markers. A selection starting beyond the end of the text raises
// std::out_of_range.
TextEdit WrapSelectionEdit(std::u16string_view text, TextSelection selection, const WrapMarkers& markers);

// Puts the prefix at the start of every line the selection touches, empty
// lines included. ReplaceHeading first drops a heading marker of one to six
// '#' and a space. A selection that ends just after a CR leaves the next line
// out. A non-empty selection ends up covering the changed lines; an empty one
// leaves the caret after them.
TextEdit PrefixLinesEdit(std::u16string_view text, TextSelection selection, const LinePrefix& prefix);

}  // namespace wendle
