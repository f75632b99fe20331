// Pagination with a layout engine of round numbers (fake_text_system.h), so
// that chunk boundaries, bands and rectangles can be checked exactly on every
// host.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "pdf/pdf_builder.h"
#include "tests/pdf/fake_text_system.h"

namespace wendle {
namespace {

std::u16string Lines(int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += u'\n';
        text += static_cast<char16_t>(u'a' + i % 26);
    }
    return text;
}

std::size_t Count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

Block TextBlock(BlockKind kind, std::u16string text, std::uint32_t style = 0) {
    Block block;
    block.kind = kind;
    block.inlines.push_back(InlineRun{std::move(text), style, {}});
    return block;
}

TEST(Pagination, ParagraphLinesFillThePageThenContinue) {
    // 23-point lines from y 60: 29 lines end at 727; the 30th would reach 750.
    PdfBuilder builder(std::make_unique<testing::FakeTextSystem>());
    Block quoted = TextBlock(BlockKind::Paragraph, Lines(40));
    quoted.quoteDepth = 1;
    builder.LayoutBlock(quoted);
    ASSERT_EQ(builder.pages.size(), 2u);
    EXPECT_EQ(Count(builder.PageContent(0), " Tj\n"), 29u);
    EXPECT_EQ(Count(builder.PageContent(1), " Tj\n"), 11u);
    // A quote bar per page, over that page's lines only.
    EXPECT_TRUE(builder.PageContent(0).starts_with(".85 .89 .93 rg 65 65 1.7 667 re f\n"));
    EXPECT_TRUE(builder.PageContent(1).starts_with(".85 .89 .93 rg 65 479 1.7 253 re f\n"));
    EXPECT_EQ(builder.cursorY, 60 + 11 * 23 + 7.0f);
}

TEST(Pagination, CodeBlockKeepsRoomBelowItsLastLineAndAPanelPerPage) {
    // 19.5-point lines from y 66 with 5 points of room: 33 lines, then 7.
    PdfBuilder builder(std::make_unique<testing::FakeTextSystem>());
    builder.LayoutBlock(TextBlock(BlockKind::CodeBlock, Lines(40), Code));
    ASSERT_EQ(builder.pages.size(), 2u);
    EXPECT_TRUE(builder.PageContent(0).starts_with(".94 .95 .97 rg 60 79.5 492 649.5 re f\n"))
        << builder.PageContent(0).substr(0, 60);
    EXPECT_EQ(Count(builder.PageContent(0), " Tj\n"), 33u);
    // The continued panel starts 3 points above the top margin.
    EXPECT_TRUE(builder.PageContent(1).starts_with(".94 .95 .97 rg 60 592.5 492 142.5 re f\n"))
        << builder.PageContent(1).substr(0, 60);
    EXPECT_EQ(Count(builder.PageContent(1), " Tj\n"), 7u);
}

TEST(Pagination, ABlockStartsOnTheNextPageWhenItsFirstLineDoesNotFit) {
    PdfBuilder builder(std::make_unique<testing::FakeTextSystem>());
    builder.cursorY = 710;  // 710 + 23 > 732
    builder.LayoutBlock(TextBlock(BlockKind::Paragraph, u"x"));
    ASSERT_EQ(builder.pages.size(), 2u);
    EXPECT_EQ(builder.PageContent(0), "");
    EXPECT_EQ(builder.cursorY, 60 + 23 + 7.0f);

    builder.cursorY = 709;  // exactly fits: 709 + 23 = 732
    builder.LayoutBlock(TextBlock(BlockKind::Paragraph, u"y"));
    EXPECT_EQ(builder.pages.size(), 2u);

    // A further line of a chunk must end strictly above the bottom limit.
    builder.cursorY = 686;  // line 1 would end at exactly 732
    builder.LayoutBlock(TextBlock(BlockKind::Paragraph, u"v\nw"));
    ASSERT_EQ(builder.pages.size(), 3u);
    EXPECT_EQ(Count(builder.PageContent(1), " Tj\n"), 3u);  // x, y and v
    EXPECT_EQ(Count(builder.PageContent(2), " Tj\n"), 1u);  // w
}

TEST(Pagination, TableRowTallerThanAPageContinuesInANewBand) {
    // 20-point lines: the first band takes 33 lines (660 <= 662.01) and is
    // 670 high; the rest of the cell goes on the next page.
    PdfBuilder builder(std::make_unique<testing::FakeTextSystem>());
    Block table;
    table.kind = BlockKind::Table;
    table.columnAligns = {ColumnAlign::Left};
    table.rows.push_back({InlineRuns{InlineRun{Lines(40), 0, {}}}});
    builder.LayoutBlock(table);
    ASSERT_EQ(builder.pages.size(), 2u);
    EXPECT_TRUE(builder.PageContent(0).starts_with(".94 .95 .97 rg 60 62 492 670 re f\n"
                                                     ".85 .89 .93 RG .55 w 60 62 492 670 re S\n"));
    EXPECT_EQ(Count(builder.PageContent(0), " Tj\n"), 33u);
    EXPECT_TRUE(builder.PageContent(1).starts_with(".94 .95 .97 rg 60 582 492 150 re f\n"));
    EXPECT_EQ(Count(builder.PageContent(1), " Tj\n"), 7u);
    EXPECT_EQ(builder.cursorY, 60 + 150 + 8.0f);
}

TEST(Pagination, LinkRectanglesAreRecordedOnThePageWhereTheirLineIsDrawn) {
    PdfBuilder builder(std::make_unique<testing::FakeTextSystem>());
    builder.cursorY = 700;
    Block paragraph;
    // "#x" wraps from the last line of page 1 to page 2, where "#y" follows.
    paragraph.inlines = {InlineRun{u"ab\ncd", 0, u"#x"}, InlineRun{u"ef", 0, u"#y"}};
    builder.LayoutBlock(paragraph);
    ASSERT_EQ(builder.pages.size(), 2u);
    ASSERT_EQ(builder.pages[0].links.size(), 1u);
    EXPECT_EQ(builder.pages[0].links[0].target, u"#x");
    EXPECT_EQ(builder.pages[0].links[0].y, 700.0f);
    EXPECT_EQ(builder.pages[0].links[0].width, 11.5f);
    ASSERT_EQ(builder.pages[1].links.size(), 2u);
    EXPECT_EQ(builder.pages[1].links[0].target, u"#x");
    EXPECT_EQ(builder.pages[1].links[0].y, 60.0f);
    EXPECT_EQ(builder.pages[1].links[1].target, u"#y");
    EXPECT_EQ(builder.pages[1].links[1].x, 60 + 2 * 5.75f);
    EXPECT_EQ(builder.pages[1].links[1].y, 60.0f);
}

}  // namespace
}  // namespace wendle
