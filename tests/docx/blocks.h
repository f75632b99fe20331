// Small builders for hand-made document models in the Word export tests.
#pragma once

#include <string>
#include <vector>

#include "markdown/document_model.h"

namespace wendle::testing {

// Style 0 is plain text, and an empty link means the run is not a link.
inline InlineRun Span(std::u16string text, std::uint32_t style = 0, std::u16string link = {}) {
    return InlineRun{std::move(text), style, std::move(link)};
}

// Leaves the kind at the default of Block, which the export tests expect to be written as a
// paragraph.
inline Block Paragraph(InlineRuns runs, int quoteDepth = 0) {
    Block block;
    block.inlines = std::move(runs);
    block.quoteDepth = quoteDepth;
    return block;
}

inline Block Heading(int level, std::u16string text) {
    Block block;
    block.kind = BlockKind::Heading;
    block.level = level;
    block.inlines = {Span(std::move(text))};
    return block;
}

// ordinal -1: bullet; task -1: not a task item.
inline Block Item(int listDepth, int ordinal, std::u16string text, int task = -1,
                  int quoteDepth = 0) {
    // Task and ordinal are stored independently. Item(0, 3, u"a", 1) keeps the number 3, though
    // the export test expects a box there and no numbering.
    Block block;
    block.kind = BlockKind::ListItem;
    block.listDepth = listDepth;
    block.ordinal = ordinal;
    block.task = task;
    block.quoteDepth = quoteDepth;
    block.inlines = {Span(std::move(text))};
    return block;
}

// Makes one block with one run; lines are separated by \n inside the text, so u"x\ny" is two
// lines. The run carries the Code style in addition to the block's kind.
inline Block CodeLines(std::u16string text) {
    Block block;
    block.kind = BlockKind::CodeBlock;
    block.inlines = {Span(std::move(text), Code)};
    return block;
}

inline Block Rule() {
    Block block;
    block.kind = BlockKind::ThematicBreak;
    return block;
}

// Stores the alignments and rows as given, without matching their counts. The export tests expect
// the first row to be written as the header.
inline Block Table(std::vector<ColumnAlign> aligns, std::vector<TableRow> rows) {
    Block block;
    block.kind = BlockKind::Table;
    block.columnAligns = std::move(aligns);
    block.rows = std::move(rows);
    return block;
}

}  // namespace wendle::testing
