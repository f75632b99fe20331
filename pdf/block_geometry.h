// Where a block goes across the page and the type it is set in: what the
// layouts of a block are made from and what the pagination places them by.
// Lengths in points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "markdown/document_model.h"

namespace wendle {

inline constexpr float CodeSize = 9.75f;
inline constexpr float CodeTextInset = 8;  // on both sides of the text in the panel
inline constexpr float CellPadding = 5;
// A table with more text than this is laid out a row at a time as it is
// drawn, as its layouts made whole would take memory out of proportion.
inline constexpr std::size_t MaxPreparedTableUnits = 65536;

struct TextBlockStyle {
    float size = 0;
    bool bold = false;
    float spaceBefore = 0;
    float spaceAfter = 0;
};

TextBlockStyle StyleOf(const Block& block);

// The left edge of the block's content, indented for its quote depth.
float BlockLeft(const Block& block);

// Where a list item's marker and text go, in a column of width w.
struct ListColumns {
    std::u16string marker;
    float depthIndent = 0;
    float textIndent = 0;
    float textWidth = 0;
};

ListColumns ListColumnsOf(const Block& block, float w);

struct TableColumns {
    float columnWidth = 0;
    float cellWidth = 0;
    float size = 0;
};

// The table has at least one column.
TableColumns TableColumnsOf(const Block& block, float width);

std::size_t TextUnits(const InlineRuns& runs);
// Of the block's text and of all its cells.
std::size_t TextUnits(const Block& block);

}  // namespace wendle
