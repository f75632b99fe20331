// The line rules of the block parser: each looks at one line (or one trimmed
// line) and decides what it can start, continue or end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/document_model.h"

namespace wendle {

// A table has at most this many columns; a delimiter row with more cells is
// not one.
constexpr std::size_t kMaxTableColumns = 40;

struct LineIndentation {
    std::size_t columns = 0;     // a tab advances to the next multiple of 4
    std::size_t characters = 0;  // leading spaces and tabs
};

LineIndentation Indentation(std::u16string_view line);

// Length of the leading run of 3 or more backticks or tildes, else 0.
std::size_t FenceRunLength(std::u16string_view trimmed);

// Whether a line (untrimmed) closes a fence of fenceChar opened with a run
// of fenceLength.
bool IsClosingFence(std::u16string_view line, char16_t fenceChar, std::size_t fenceLength);

// 1 to 6 for '#' to '######' followed by the end or whitespace, else 0.
std::size_t AtxHeadingLevel(std::u16string_view trimmed);

bool IsThematicBreak(std::u16string_view text);

// 1 for a line of '=', 2 for a line of '-', else 0.
int SetextLevel(std::u16string_view text);

struct ListMarker {
    std::size_t length = 0;     // 0 = no marker
    char16_t character = 0;     // bullet, or the delimiter of an ordered item
    std::int32_t number = -1;   // -1 for bullets
};

ListMarker ParseListMarker(std::u16string_view trimmed);

// Cells of a table row, trimmed; escaped pipes stay in the cell text.
std::vector<std::u16string_view> SplitTableRow(std::u16string_view row);

// Column alignments of a delimiter row; empty when the line is not one.
std::vector<ColumnAlign> ParseDelimiterRow(std::u16string_view row);

// Joins a line to paragraph text: a soft break becomes one space, two
// trailing spaces or a trailing backslash a line feed (hard break).
void AppendParagraphLine(std::u16string& buffer, std::u16string_view line, bool first);

// Whether a paragraph's text is nothing but complete HTML comments ("<!--" to
// "-->", or the empty "<!-->" and "<!--->"), with only spaces, tabs and line
// breaks between them. Such notes are for the source's readers: a paragraph
// of them is not shown.
bool IsOnlyHtmlComments(std::u16string_view text);

}  // namespace wendle
