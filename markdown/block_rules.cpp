/*
 * Recognises Markdown block syntax from the text passed in, and joins paragraph lines; no state is
 * kept between calls. Functions that take trimmed text judge it from its first character, so the
 * caller strips the indentation first. A text that does not match gives 0, false, an empty list or
 * a default marker. The tests overlap, so the order in which a caller asks matters: "---" is both
 * a thematic break and a level 2 setext underline, and "- - -" is both a break and a bullet.
 */
#include "markdown/block_rules.h"

#include "markdown/char_classes.h"
#include "markdown/markdown_text.h"

namespace wendle {

LineIndentation Indentation(std::u16string_view line) {
    LineIndentation indentation;
    while (indentation.characters < line.size() && IsSpaceOrTab(line[indentation.characters])) {
        // A tab runs to the next multiple of four: after two spaces it adds 4 - 2 % 4 = 2 columns,
        // yet counts as one character.
        indentation.columns +=
            line[indentation.characters] == u' ' ? 1 : 4 - indentation.columns % 4;
        ++indentation.characters;
    }
    return indentation;
}

std::size_t FenceRunLength(std::u16string_view trimmed) {
    if (trimmed.empty() || (trimmed[0] != u'`' && trimmed[0] != u'~')) return 0;
    std::size_t run = 0;
    while (run < trimmed.size() && trimmed[run] == trimmed[0]) ++run;
    return run >= 3 ? run : 0;
}

bool IsClosingFence(std::u16string_view line, char16_t fenceChar, std::size_t fenceLength) {
    if (Indentation(line).columns >= 4) return false;
    const std::u16string_view trimmed = TrimSpacesAndTabs(line);
    if (trimmed.empty() || trimmed[0] != fenceChar) return false;
    const std::size_t run = FenceRunLength(trimmed);
    // A closing run may be longer than the opening one, but nothing except blanks may follow it.
    return run >= fenceLength && IsBlank(trimmed.substr(run));
}

std::size_t AtxHeadingLevel(std::u16string_view trimmed) {
    // Counting goes on to seven so that seven signs are told from six and rejected. "##" alone is
    // level 2, "#tag" is no heading.
    std::size_t level = 0;
    while (level < trimmed.size() && level < 7 && trimmed[level] == u'#') ++level;
    if (level == 0 || level > 6) return 0;
    if (level < trimmed.size() && !IsWhitespace(trimmed[level])) return 0;
    return level;
}

bool IsThematicBreak(std::u16string_view text) {
    text = TrimSpacesAndTabs(text);
    if (text.empty() || (text[0] != u'-' && text[0] != u'*' && text[0] != u'_')) return false;
    std::size_t count = 0;
    for (const char16_t ch : text) {
        if (ch == text[0]) {
            ++count;
        } else if (!IsSpaceOrTab(ch)) {
            return false;
        }
    }
    return count >= 3;
}

int SetextLevel(std::u16string_view text) {
    text = TrimSpacesAndTabs(text);
    if (text.empty() || (text[0] != u'=' && text[0] != u'-')) return 0;
    for (const char16_t ch : text) {
        if (ch != text[0]) return 0;
    }
    return text[0] == u'=' ? 1 : 2;
}

ListMarker ParseListMarker(std::u16string_view trimmed) {
    if (trimmed.empty()) return {};
    const char16_t first = trimmed[0];
    if (first == u'-' || first == u'+' || first == u'*') {
        if (trimmed.size() == 1 || IsSpaceOrTab(trimmed[1])) return {1, first, -1};
        return {};
    }
    std::size_t digits = 0;
    std::int32_t number = 0;
    while (digits < trimmed.size() && trimmed[digits] >= u'0' && trimmed[digits] <= u'9') {
        // Nine digits at most: 999999999 still fits in 32 bits, and a tenth digit could overflow.
        if (digits == 9) return {};
        number = number * 10 + (trimmed[digits] - u'0');
        ++digits;
    }
    if (digits == 0 || digits >= trimmed.size()) return {};
    const char16_t delimiter = trimmed[digits];
    if (delimiter != u'.' && delimiter != u')') return {};
    if (digits + 1 < trimmed.size() && !IsSpaceOrTab(trimmed[digits + 1])) return {};
    // The length takes in the delimiter: "12. x" gives 3, the full stop and 12. Bullets carry -1
    // as their number.
    return {digits + 1, delimiter, number};
}

std::vector<std::u16string_view> SplitTableRow(std::u16string_view row) {
    row = TrimSpacesAndTabs(row);
    if (!row.empty() && row.front() == u'|') row.remove_prefix(1);
    // An odd number of backslashes escapes the last pipe, which then stays as cell text.
    if (!row.empty() && row.back() == u'|' &&
        CountBackslashesBefore(row, row.size() - 1, 0) % 2 == 0) {
        row.remove_suffix(1);
    }
    std::vector<std::u16string_view> cells;
    std::size_t cellStart = 0;
    std::size_t backslashes = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        // Only a pipe after an even run of backslashes splits: a\|b is one cell, a\\|b is two. The
        // cells are views into the row, with their backslashes still in place.
        if (row[i] == u'|' && backslashes % 2 == 0) {
            cells.push_back(TrimSpacesAndTabs(row.substr(cellStart, i - cellStart)));
            cellStart = i + 1;
        }
        backslashes = row[i] == u'\\' ? backslashes + 1 : 0;
    }
    cells.push_back(TrimSpacesAndTabs(row.substr(cellStart)));
    return cells;
}

std::vector<ColumnAlign> ParseDelimiterRow(std::u16string_view row) {
    // Without a pipe, "---" would otherwise pass as a table of one column.
    if (row.find(u'|') == std::u16string_view::npos) return {};
    const std::vector<std::u16string_view> cells = SplitTableRow(row);
    if (cells.size() > kMaxTableColumns) return {};
    std::vector<ColumnAlign> aligns;
    aligns.reserve(cells.size());
    for (std::u16string_view cell : cells) {
        const bool left = !cell.empty() && cell.front() == u':';
        if (left) cell.remove_prefix(1);
        const bool right = !cell.empty() && cell.back() == u':';
        if (right) cell.remove_suffix(1);
        // A cell needs a dash besides its colons: ":-:" is centred, while ":" and "::" reject the
        // whole row.
        if (cell.empty() || cell.find_first_not_of(u'-') != std::u16string_view::npos) return {};
        aligns.push_back(left && right ? ColumnAlign::Center
                         : right       ? ColumnAlign::Right
                                       : ColumnAlign::Left);
    }
    return aligns;
}

void AppendParagraphLine(std::u16string& buffer, std::u16string_view line, bool first) {
    if (!first) {
        const std::size_t size = buffer.size();
        // The end of the previous line decides the join: two spaces, or a backslash that is not
        // itself escaped, make a hard break; otherwise one space joins the lines.
        if (size >= 2 && buffer[size - 1] == u' ' && buffer[size - 2] == u' ') {
            while (!buffer.empty() && buffer.back() == u' ') buffer.pop_back();
            buffer.push_back(u'\n');
        } else if (size >= 1 && buffer[size - 1] == u'\\' &&
                   CountBackslashesBefore(buffer, size - 1, 0) % 2 == 0) {
            buffer[size - 1] = u'\n';
        } else {
            if (size >= 1 && buffer[size - 1] == u' ') buffer.pop_back();
            buffer.push_back(u' ');
        }
    }
    line.remove_prefix(Indentation(line).characters);
    buffer.append(line);
}

bool IsOnlyHtmlComments(std::u16string_view text) {
    constexpr std::u16string_view Open = u"<!--";
    if (!text.starts_with(Open)) return false;
    while (!text.empty()) {
        if (!text.starts_with(Open)) return false;
        text.remove_prefix(Open.size());
        std::size_t end = 0;
        // With the opening already removed, these two tests accept the short comments "<!-->" and
        // "<!--->", which the search for "-->" would miss.
        if (text.starts_with(u">")) {
            end = 1;
        } else if (text.starts_with(u"->")) {
            end = 2;
        } else {
            const std::size_t close = text.find(u"-->");
            if (close == std::u16string_view::npos) return false;
            end = close + 3;
        }
        text.remove_prefix(end);
        while (!text.empty() && (IsSpaceOrTab(text.front()) || text.front() == u'\n')) text.remove_prefix(1);
    }
    return true;
}

}  // namespace wendle
