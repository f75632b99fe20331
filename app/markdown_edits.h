// The Format menu's edits as plain functions of the editor's text and
// selection. The text is the editor's own: paragraphs end with CR, and a
// position is an index into it (a CR counts as one character), so the result
// applies to the control as it is.
#pragma once

#include <cstddef>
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

// Markers of the wrap commands (Bold to Link): before and after the selected text.
inline constexpr std::u16string_view BoldMarker = u"**";
inline constexpr std::u16string_view ItalicMarker = u"*";
inline constexpr std::u16string_view StrikeMarker = u"~~";
inline constexpr std::u16string_view InlineCodeMarker = u"`";
inline constexpr std::u16string_view CodeFenceMarker = u"\r```\r";
inline constexpr std::u16string_view LinkBefore = u"[";
inline constexpr std::u16string_view LinkAfter = u"](https://)";

// Line prefixes of the heading, list and quote commands.
inline constexpr std::u16string_view Heading1Prefix = u"# ";
inline constexpr std::u16string_view Heading2Prefix = u"## ";
inline constexpr std::u16string_view Heading3Prefix = u"### ";
inline constexpr std::u16string_view BulletPrefix = u"- ";
inline constexpr std::u16string_view TaskPrefix = u"- [ ] ";
inline constexpr std::u16string_view QuotePrefix = u"> ";

// Puts before and after around the selected text. Afterwards the text that was
// selected stays selected between the markers (the caret between them when
// nothing was selected); with selectUrl, the "https://" inside LinkAfter is
// selected instead, ready to be typed over. A selection starting beyond the
// end of the text raises std::out_of_range.
TextEdit WrapSelectionEdit(std::u16string_view text, TextSelection selection,
                           std::u16string_view before, std::u16string_view after, bool selectUrl);

// Puts prefix at the start of every line the selection touches, empty lines
// included; numbered puts "1. ", "2. ", ... instead. replaceHeading first drops
// a heading marker of one to six '#' and a space. A selection that ends just
// after a CR leaves the next line out. A non-empty selection ends up covering
// the changed lines; an empty one leaves the caret after them.
TextEdit PrefixLinesEdit(std::u16string_view text, TextSelection selection, std::u16string_view prefix,
                         bool replaceHeading, bool numbered);

}  // namespace wendle
