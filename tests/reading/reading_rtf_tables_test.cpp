// Long and wide tables in the Reading view's Rich Text: a table's text leaves
// row by row when streamed, and a document whose tables pass the markup
// budget is refused before they are written.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/markdown_parser.h"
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

// Lines of one '|' under a wide header: each row holds the one cell its line
// gave, not a cell per column, yet the budget counts every row as whole, so a
// document of such rows is refused as before without costing its rows padded.
TEST(TableMarkupBudget, ShortRowsStayShortAndCountWhole) {
    std::u16string text = u"|";
    for (int c = 0; c < 40; ++c) text += u"a|";
    text += u"\n|";
    for (int c = 0; c < 40; ++c) text += u"-|";
    text += u"\n";
    for (int r = 0; r < 1000; ++r) text += u"|\n";
    const Document document = ParseMarkdown(text);
    ASSERT_EQ(document.size(), 1u);
    const Block& table = document[0];
    ASSERT_EQ(table.rows.size(), 1001u);
    EXPECT_EQ(table.rows[0].size(), 40u);
    std::size_t longer = 0;
    for (std::size_t r = 1; r < table.rows.size(); ++r) longer += table.rows[r].size() != 1;
    EXPECT_EQ(longer, 0u);

    const std::size_t whole = 1001 * 40 * TableCellMarkupBytes + 40 * TableRunMarkupBytes;
    TableMarkupBudget fits("too large", whole);
    EXPECT_NO_THROW(fits.Count(table));
    TableMarkupBudget tight("too large", whole - 1);
    EXPECT_THROW(tight.Count(table), std::runtime_error);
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
