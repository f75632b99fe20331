/*
 * Walks a parsed document block by block and reports the first broken rule of the model as text,
 * with an empty string meaning that none was found. Each block passes first through checks on
 * fields that do not belong to its kind, then through the rules of that kind, which hand runs of
 * inline text to one shared check. A fault found deep inside gains its position on the way out, as
 * in "block 2: row 1 cell 0: run 0 is empty". Nothing is changed or kept between calls.
 */
#include "markdown/document_invariants.h"

#include <cstddef>

#include "markdown/block_rules.h"

namespace wendle {
namespace {

// Empty runs and adjacent runs that AppendRun would have merged.
std::string CheckRuns(const InlineRuns& runs) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].text.empty()) return "run " + std::to_string(i) + " is empty";
        if (i > 0 && runs[i].style == runs[i - 1].style && runs[i].link == runs[i - 1].link) {
            return "runs " + std::to_string(i - 1) + " and " + std::to_string(i) +
                   " share style and link";
        }
        // The four style bits fill 0 to 15 without a gap, so one comparison finds a stray higher
        // bit: Bold | Code is 9 and passes, 16 fails.
        if (runs[i].style > (Bold | Italic | Strike | Code)) {
            return "run " + std::to_string(i) + " has unknown style bits";
        }
    }
    return {};
}

// The checks before the switch hold foreign fields to their defaults, so the cases need only look
// at their own.
std::string CheckBlock(const Block& block) {
    if (block.quoteDepth < 0) return "negative quote depth";
    if (block.kind != BlockKind::Heading && block.level != 0) return "level on a non-heading";
    if (block.kind != BlockKind::ListItem &&
        (block.listDepth != 0 || block.ordinal != -1 || block.task != -1)) {
        return "list fields on a non-list block";
    }
    if (block.kind != BlockKind::Table && (!block.columnAligns.empty() || !block.rows.empty())) {
        return "table fields on a non-table block";
    }
    switch (block.kind) {
        case BlockKind::Paragraph:
            return CheckRuns(block.inlines);
        case BlockKind::Heading:
            if (block.level < 1 || block.level > 6) {
                return "heading level " + std::to_string(block.level);
            }
            return CheckRuns(block.inlines);
        case BlockKind::CodeBlock:
            // This must come before the access to inlines[0]. CheckRuns is not used here because
            // it would reject the empty run of a fence without content.
            if (block.inlines.size() != 1) {
                return "code block with " + std::to_string(block.inlines.size()) + " runs";
            }
            if (block.inlines[0].style != Code || !block.inlines[0].link.empty()) {
                return "code block run is not plain code";
            }
            return {};
        case BlockKind::ThematicBreak:
            if (!block.inlines.empty()) return "thematic break with text";
            return {};
        case BlockKind::ListItem:
            if (block.listDepth < 0) return "negative list depth";
            if (block.ordinal < -1) return "list ordinal below -1";
            if (block.task < -1 || block.task > 1) return "task " + std::to_string(block.task);
            return CheckRuns(block.inlines);
        case BlockKind::Table: {
            if (!block.inlines.empty()) return "table with inline runs";
            const std::size_t columns = block.columnAligns.size();
            if (columns < 1 || columns > kMaxTableColumns) {
                return "table with " + std::to_string(columns) + " columns";
            }
            // The enum has a fixed underlying type, so a cast can give it a value such as 3 that
            // names no alignment.
            for (const ColumnAlign align : block.columnAligns) {
                if (align != ColumnAlign::Left && align != ColumnAlign::Center &&
                    align != ColumnAlign::Right) {
                    return "unknown column alignment";
                }
            }
            if (block.rows.empty()) return "table without a header row";
            // With 3 columns, a header of 2 cells fails, a body row of 2 passes and one of 4
            // fails. A cell without runs passes.
            for (std::size_t r = 0; r < block.rows.size(); ++r) {
                // Body rows may be short; the header row never is.
                if (r == 0 ? block.rows[r].size() != columns : block.rows[r].size() > columns) {
                    return "row " + std::to_string(r) + " has " +
                           std::to_string(block.rows[r].size()) + " cells for " +
                           std::to_string(columns) + " columns";
                }
                for (std::size_t c = 0; c < block.rows[r].size(); ++c) {
                    std::string fault = CheckRuns(block.rows[r][c]);
                    if (!fault.empty()) {
                        return "row " + std::to_string(r) + " cell " + std::to_string(c) + ": " +
                               fault;
                    }
                }
            }
            return {};
        }
    }
    // Reached only when kind holds a value outside the enumerators, since every case returns.
    return "unknown block kind " + std::to_string(static_cast<int>(block.kind));
}

}  // namespace

// Positions count from 0, and an empty document passes.
std::string CheckDocumentInvariants(const Document& document) {
    for (std::size_t i = 0; i < document.size(); ++i) {
        std::string fault = CheckBlock(document[i]);
        if (!fault.empty()) return "block " + std::to_string(i) + ": " + fault;
    }
    return {};
}

}  // namespace wendle
