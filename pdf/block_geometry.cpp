/*
 * Turns a block's kind, level, depths and column count into type sizes, spacing, indents and
 * widths, and measures how much text it holds. The functions keep no state between calls, and
 * heading levels and nesting depths out of range are clamped rather than rejected.
 */
#include "pdf/block_geometry.h"

#include <algorithm>

#include "markdown/document_style.h"
#include "pdf/pdf_page.h"

namespace wendle {
namespace {

constexpr std::int32_t MaxListIndentLevels = 10;
constexpr float ListIndentPerLevel = 15;
// A list marker's column: so wide per character of the marker plus a gap,
// and never narrower than the minimum.
constexpr float MarkerWidthPerCharacter = 6;
constexpr float MarkerGap = 9;
constexpr float MinMarkerColumn = 18;

// Tables: text of wide tables is smaller.
constexpr float TableTextSize = 10;
constexpr float WideTableTextSize = 8;
constexpr std::size_t MaxColumnsAtTableTextSize = 8;

// The values are size, bold, space before and space after, in the field order of TextBlockStyle.
constexpr TextBlockStyle ParagraphStyle{BodyPointSize, false, 0, 7};
constexpr TextBlockStyle CodeBlockStyle{CodeSize, false, 6, 10};
constexpr TextBlockStyle ListItemStyle{BodyPointSize, false, 0, 2};
constexpr float HeadingSpaceBefore = 10;
constexpr float HeadingSpaceAfter = 4.5f;

}  // namespace

TextBlockStyle StyleOf(const Block& block) {
    switch (block.kind) {
    case BlockKind::Heading: {
        // The clamp keeps the index within 0 to 5: level 0 reads entry 0 and level 9 reads entry
        // 5.
        const std::size_t level = static_cast<std::size_t>(std::clamp(block.level, 1, 6)) - 1;
        return {static_cast<float>(HeadingPointSizes[level]), true, HeadingSpaceBefore, HeadingSpaceAfter};
    }
    case BlockKind::CodeBlock: return CodeBlockStyle;
    case BlockKind::ListItem: return ListItemStyle;
    case BlockKind::Paragraph:
    case BlockKind::ThematicBreak:
    case BlockKind::Table: break;
    }
    return ParagraphStyle;
}

float BlockLeft(const Block& block) {
    // A negative depth counts as 0, and quotes nested past the limit stop moving right.
    const std::int32_t quote = std::clamp(block.quoteDepth, 0, MaxQuoteIndentLevels);
    return ContentLeft + QuoteIndent * static_cast<float>(quote);
}

ListColumns ListColumnsOf(const Block& block, float w) {
    ListColumns columns;
    columns.marker = ListMarkerText(block);
    columns.depthIndent =
        static_cast<float>(std::clamp(block.listDepth, 0, MaxListIndentLevels)) * ListIndentPerLevel;
    // A one-character marker needs 6 + 9 = 15 and gets the minimum of 18; three characters take
    // 27, so at depth 2 the text starts at 27 + 30 = 57.
    columns.textIndent =
        std::max(MarkerWidthPerCharacter * static_cast<float>(columns.marker.size()) + MarkerGap, MinMarkerColumn) +
        columns.depthIndent;
    columns.textWidth = w - columns.textIndent;
    return columns;
}

TableColumns TableColumnsOf(const Block& block, float width) {
    const std::size_t columns = block.columnAligns.size();
    TableColumns table;
    table.columnWidth = width / static_cast<float>(columns);
    table.cellWidth = table.columnWidth - 2 * CellPadding;
    // Eight columns still get 10 point text; a ninth puts the whole table at 8.
    table.size = columns <= MaxColumnsAtTableTextSize ? TableTextSize : WideTableTextSize;
    return table;
}

// Counts UTF-16 code units, so a surrogate pair adds two.
std::size_t TextUnits(const InlineRuns& runs) {
    std::size_t units = 0;
    for (const InlineRun& run : runs) units += run.text.size();
    return units;
}

std::size_t TextUnits(const Block& block) {
    std::size_t units = TextUnits(block.inlines);
    for (const TableRow& row : block.rows) {
        for (const TableCell& cell : row) units += TextUnits(cell);
    }
    return units;
}

}  // namespace wendle
