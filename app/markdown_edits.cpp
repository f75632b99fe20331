/*
 * Computes the Format menu's edits without touching the control. Each function returns a TextEdit
 * whose range indexes the old text, while its after selection indexes the text as it will be once
 * the replacement is in. WrapSelectionEdit works on the exact selection, and PrefixLinesEdit
 * widens it to whole lines and rebuilds them.
 */
#include "app/markdown_edits.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace wendle {
namespace {

constexpr char16_t ParagraphEnd = u'\r';

// The line text without a leading heading marker: one to six '#' and a space.
std::u16string_view WithoutHeadingMarker(std::u16string_view line) {
    // A line of nothing but '#' finds no other character, so the count is capped at the line's
    // length. "### Title" gives 3 and becomes "Title"; "#tag" and seven '#' stay as they are.
    const std::size_t hashes = std::min(line.find_first_not_of(u'#'), line.size());
    if (hashes >= 1 && hashes <= 6 && hashes < line.size() && line[hashes] == u' ') {
        return line.substr(hashes + 1);
    }
    return line;
}

void AppendNumber(std::u16string& out, std::size_t number) {
    for (const char digit : std::to_string(number)) out += static_cast<char16_t>(digit);
    out += u". ";
}

}  // namespace

TextEdit WrapSelectionEdit(std::u16string_view text, TextSelection selection, const WrapMarkers& markers) {
    const std::u16string_view before = markers.before;
    const std::u16string_view after = markers.after;
    if (selection.start > text.size()) {
        throw std::out_of_range("The selection lies beyond the end of the text.");
    }
    // A reversed selection counts as empty. An end beyond the text is cut by substr, so the range
    // below uses selected.size() instead of count.
    const std::size_t count = selection.end > selection.start ? selection.end - selection.start : 0;
    const std::u16string_view selected = text.substr(selection.start, count);

    TextEdit edit;
    edit.range = {selection.start, selection.start + selected.size()};
    edit.replacement.reserve(before.size() + selected.size() + after.size());
    edit.replacement.append(before).append(selected).append(after);

    const std::size_t caret = selection.start + edit.replacement.size();
    if (markers.select == AfterWrap::SelectUrl) {
        // "https://" sits between "](" and the closing ")" at the very end.
        edit.after = {caret - 9, caret - 1};
    } else {
        // With "**" on both sides of an empty selection at 5, both ends come to 7, between the
        // markers.
        edit.after = {selection.start + before.size(), caret - after.size()};
    }
    return edit;
}

TextEdit PrefixLinesEdit(std::u16string_view text, TextSelection selection, const LinePrefix& prefix) {
    const std::size_t length = text.size();
    const std::size_t start = std::min(selection.start, length);
    std::size_t end = std::max(selection.end, start);

    std::size_t first = 0;
    if (start > 0) {
        const std::size_t lastBreak = text.substr(0, start).find_last_of(ParagraphEnd);
        if (lastBreak != std::u16string_view::npos) first = lastBreak + 1;
    }
    // A selection ending just after a line break (a whole paragraph picked by
    // triple click) does not take in the next line.
    if (selection.start < selection.end && end > 0 && end <= length && text[end - 1] == ParagraphEnd) {
        --end;
    }
    std::size_t last = length;
    // The range stops before the CR that ends the last line, so that CR is never replaced. For
    // "a", CR, "b" with 0 to 2 selected, end drops to 1 and last is 1: only "a" changes.
    if (end < length) last = std::min(text.find(ParagraphEnd, end), length);

    std::u16string out;
    std::size_t lineStart = first;
    // The body runs at least once, so an empty line or an empty text still gets its prefix.
    // Numbering restarts at 1 for each edit.
    for (std::size_t number = 1;; ++number) {
        const std::size_t lineEnd = std::min({text.find(ParagraphEnd, lineStart), length, last});
        std::u16string_view line = text.substr(lineStart, lineEnd - lineStart);
        if (prefix.rule == LineRule::ReplaceHeading) line = WithoutHeadingMarker(line);
        if (prefix.rule == LineRule::Numbered) {
            AppendNumber(out, number);
        } else {
            out += prefix.prefix;
        }
        out += line;
        // last is the position of a CR or the end of the text, so some line always ends exactly
        // there.
        if (lineEnd >= last) break;
        out += ParagraphEnd;
        lineStart = lineEnd + 1;
    }

    TextEdit edit;
    edit.range = {first, last};
    // Taken before out is moved away below, since it depends on its length.
    const std::size_t caret = first + out.size();
    edit.after = selection.start < selection.end ? TextSelection{first, caret} : TextSelection{caret, caret};
    edit.replacement = std::move(out);
    return edit;
}

}  // namespace wendle
