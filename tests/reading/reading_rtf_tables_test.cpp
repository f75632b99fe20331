// Long and wide tables in the Reading view's Rich Text: a table's text leaves
// row by row when streamed, and a document whose tables pass the markup
// budget is refused before they are written.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/table_markup.h"
#include "reading/reading_rtf.h"

namespace wendle {
namespace {

Block Table(std::size_t columns, std::size_t rows, std::u16string_view text = {}) {
    Block block;
    block.kind = BlockKind::Table;
    block.columnAligns.assign(columns, ColumnAlign::Left);
    TableRow row(columns);
    if (!text.empty()) {
        for (TableCell& cell : row) cell.push_back(InlineRun{std::u16string(text), 0, {}});
    }
    block.rows.assign(rows, row);
    return block;
}

TEST(TableMarkupBudget, CountsCellsAndTheirRunsOverTheDocument) {
    struct Case {
        const char* what;
        std::vector<Block> blocks;
        bool refused;
    };
    Block paragraph;
    paragraph.inlines = {InlineRun{u"text", 0, {}}};
    const Case cases[] = {
        {"empty cells that fill the budget exactly", {Table(3, 2), paragraph, Table(4, 1)}, false},
        {"one cell more, in a later table", {Table(3, 2), Table(4, 1), Table(1, 1)}, true},
        {"one table past it", {Table(11, 1)}, true},
        {"cells with a run each and empty ones, exactly", {Table(2, 2, u"x"), Table(4, 1)}, false},
        {"one run more", {Table(2, 2, u"x"), Table(4, 1, u"x")}, true},
        {"other blocks count nothing", {paragraph, paragraph, Table(5, 2)}, false},
        {"a table without rows", {Table(40, 0), Table(10, 1)}, false},
    };
    // Ten empty cells, or four with a run each and four without.
    static_assert(4 * (TableCellMarkupBytes + TableRunMarkupBytes) + 4 * TableCellMarkupBytes ==
                  10 * TableCellMarkupBytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableMarkupBudget budget("too large", 10 * TableCellMarkupBytes);
        bool refused = false;
        try {
            for (const Block& block : c.blocks) budget.Count(block);
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "too large");
            refused = true;
        }
        EXPECT_EQ(refused, c.refused);
    }
}

// Streamed, a long table comes in pieces of about a mebibyte, not whole; the
// pieces make the same bytes as the whole document.
TEST(ReadingRtfTables, LongTableLeavesRowByRow) {
    const Document blocks{Table(40, 1000, u"x")};
    const std::string whole = BuildReadingRtf(blocks);
    std::vector<std::string> pieces;
    StreamReadingRtf(blocks, [&](std::string_view piece) { pieces.emplace_back(piece); });
    std::string joined;
    for (const std::string& piece : pieces) {
        EXPECT_LT(piece.size(), (std::size_t{1} << 20) + 16384);
        joined += piece;
    }
    EXPECT_GT(pieces.size(), 4u);
    EXPECT_EQ(joined, whole);
}

// A table written in pieces, then one of empty cells that alone fits the
// markup budget but passes it with the first: the second is refused before
// any of it is written, whole or streamed.
TEST(ReadingRtfTables, TablesPastTheMarkupBudgetAreRefused) {
    const Block first = Table(40, 1001, u"x");
    const std::size_t rows = MaxTableMarkupBytes / (40 * TableCellMarkupBytes);
    const Document blocks{first, Table(40, rows)};
    try {
        BuildReadingRtf(blocks);
        ADD_FAILURE() << "written";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), RtfTablesTooLarge);
    }
    std::string streamed;
    try {
        StreamReadingRtf(blocks, [&](std::string_view piece) { streamed += piece; });
        ADD_FAILURE() << "streamed";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), RtfTablesTooLarge);
    }
    std::size_t rowsWritten = 0;
    for (auto at = streamed.find("\\row "); at != std::string::npos; at = streamed.find("\\row ", at + 1)) {
        ++rowsWritten;
    }
    EXPECT_GT(rowsWritten, 0u);
    EXPECT_LE(rowsWritten, first.rows.size());
}

}  // namespace
}  // namespace wendle
