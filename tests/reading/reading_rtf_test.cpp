/*
 * Checks the RTF that BuildReadingRtf writes for blocks built by hand, and lastly what streaming
 * Markdown text gives. Small builders make the blocks; Body renders them, checks header, closing
 * brace and group structure, and returns what lies between. The tests compare that with strings
 * assembled from shared constants, or count control words in it, so a measure changed in the
 * writer must change here too.
 */
#include "reading/reading_rtf.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/reading/rtf_checks.h"
#include "tests/support/markdown_fixtures.h"

namespace wendle {
namespace {

const std::string Header =
    R"({\rtf1\ansi\ansicpg1252\deff0\uc1{\fonttbl{\f0\fswiss Segoe UI;}{\f1\fmodern Consolas;}})"
    R"({\colortbl;\red28\green39\blue53;\red35\green93\blue159;\red70\green85\blue106;)"
    R"(\red217\green226\blue236;\red238\green242\blue246;\red22\green35\blue54;}\viewkind4)";

// \pard\plain drops the formatting of the block before, so a heading's bold or a list's indent
// does not run on. What a block kind adds follows this prefix, where a later \fs or \sa replaces
// this one.
const std::string Pard = R"(\pard\plain\f0\fs23\cf1\sa155\sl290\slmult1)";
// Ends a table with its own small paragraph, \par included, which is why no separating \par
// follows a table.
const std::string TableEnd = R"(\pard\plain\fs8\sa0\par )";

InlineRuns Text(std::u16string text, std::uint32_t style = 0) {
    return {InlineRun{std::move(text), style, {}}};
}

Block Paragraph(std::u16string text, int quoteDepth = 0) {
    Block block;
    block.inlines = Text(std::move(text));
    block.quoteDepth = quoteDepth;
    return block;
}

Block Heading(int level, InlineRuns runs) {
    Block block;
    block.kind = BlockKind::Heading;
    block.level = level;
    block.inlines = std::move(runs);
    return block;
}

Block Item(std::u16string text, int listDepth, int ordinal = -1, int task = -1, int quoteDepth = 0) {
    Block block;
    block.kind = BlockKind::ListItem;
    block.inlines = Text(std::move(text));
    block.listDepth = listDepth;
    block.ordinal = ordinal;
    block.task = task;
    block.quoteDepth = quoteDepth;
    return block;
}

// columns x bodyRows table whose cells read "rRcC".
Block Table(std::vector<ColumnAlign> aligns, int bodyRows, int quoteDepth = 0) {
    Block block;
    block.kind = BlockKind::Table;
    block.quoteDepth = quoteDepth;
    block.columnAligns = std::move(aligns);
    for (int r = 0; r <= bodyRows; ++r) {
        TableRow row;
        for (std::size_t c = 0; c < block.columnAligns.size(); ++c) {
            std::u16string text = u"r0c0";
            text[1] = static_cast<char16_t>(u'0' + r);
            text[3] = static_cast<char16_t>(u'0' + c);
            row.push_back(Text(text));
        }
        block.rows.push_back(std::move(row));
    }
    return block;
}

// The shape check runs here, so a test that looks for a mere fragment still has the whole output
// checked for balanced groups and printable ASCII.
std::string Body(const Document& blocks) {
    const std::string rtf = BuildReadingRtf(blocks);
    EXPECT_EQ(rtf.substr(0, Header.size()), Header);
    EXPECT_EQ(rtf.back(), '}');
    EXPECT_EQ(testing::RtfShapeProblem(rtf), "");
    return rtf.substr(Header.size(), rtf.size() - Header.size() - 1);
}

// A piece that ends in a space, such as "\cell ", keeps longer words like \cellx out of the count.
std::size_t Count(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

TEST(BuildReadingRtf, EmptyDocumentIsHeaderAndClose) {
    ASSERT_EQ(Header.size(), 250u);
    EXPECT_EQ(BuildReadingRtf({}), Header + "}");
}

TEST(BuildReadingRtf, ParagraphsAreSeparatedByOneParOnly) {
    EXPECT_EQ(BuildReadingRtf({Paragraph(u"Hi")}), Header + Pard + " {Hi}}");
    EXPECT_EQ(Body({Paragraph(u"a"), Paragraph(u"b")}), Pard + " {a}\\par " + Pard + " {b}");
    Block empty;
    EXPECT_EQ(Body({empty}), Pard + " ");
}

TEST(BuildReadingRtf, BlockKindsAndQuotes) {
    Block code;
    code.kind = BlockKind::CodeBlock;
    code.inlines = Text(u"int a;\n{}", Code);
    code.quoteDepth = 1;
    // The rule is the bottom border of a paragraph holding one space: in the expected "\fs10  "
    // the first space ends the control word and the second is the text.
    Block rule;
    rule.kind = BlockKind::ThematicBreak;
    const std::string quote = R"(\li235\brdrl\brdrs\brdrw22\brdrcf4\brsp75)";
    // A nesting level adds 320 twips and a bullet hangs 320; the ordered hangs fit 135 plus 120
    // per marker character, so "1." takes 375 and "10." 495. At depth 1 in one quote, "10."
    // therefore stands at 235 + 320 + 495 = 1050, and that \li replaces the quote's earlier
    // \li235. The capped depths give 6 * 235 = 1410 for quotes and 11 * 320 = 3520 for bullets.
    const struct {
        const char* what;
        Block block;
        std::string expected;
    } cases[] = {
        {"heading 1: outline level 0, 26 points, every run bold",
         Heading(1, {InlineRun{u"A", 0, {}}, InlineRun{u"B", Italic, {}}}),
         Pard + R"(\sb205\sa105\keepn\outlinelevel0\cf6\b\fs52 {\b A}{\b \i B})"},
        {"heading 2", Heading(2, Text(u"H")), Pard + R"(\sb205\sa105\keepn\outlinelevel1\cf6\b\fs42 {\b H})"},
        {"heading 6", Heading(6, Text(u"H")), Pard + R"(\sb205\sa105\keepn\outlinelevel5\cf6\b\fs24 {\b H})"},
        {"quoted code block: own indent, quote border kept", code,
         Pard + quote + R"(\f1\fs20\cf3\cbpat5\li375\sb65 {\f1\fs20\cf3 int a;\line \{\}})"},
        {"thematic break: the space after it is visible", rule,
         Pard + R"(\brdrb\brdrs\brdrw14\brdrcf4\sa145\sb90\fs10  )"},
        {"quote depth 9 is written like 6", Paragraph(u"q", 9),
         Pard + R"(\li1410\brdrl\brdrs\brdrw22\brdrcf4\brsp75 {q})"},
        {"bullet at depth 0", Item(u"x", 0), Pard + R"(\li320\fi-320\tx320\sa40 \u8226?\tab  {x})"},
        {"bullet at depth 1", Item(u"x", 1), Pard + R"(\li640\fi-320\tx640\sa40 \u9702?\tab  {x})"},
        {"list depth 12 is written like 10", Item(u"x", 12),
         Pard + R"(\li3520\fi-320\tx3520\sa40 \u8226?\tab  {x})"},
        {"number 1. hangs 375", Item(u"x", 0, 1), Pard + R"(\li375\fi-375\tx375\sa40 1.\tab  {x})"},
        {"number 10. at depth 1 in a quote", Item(u"x", 1, 10, -1, 1),
         Pard + quote + R"(\li1050\fi-495\tx1050\sa40 10.\tab  {x})"},
        {"task boxes replace bullets", Item(u"x", 0, -1, 1),
         Pard + R"(\li320\fi-320\tx320\sa40 \u9745?\tab  {x})"},
        {"task box in an ordered list hangs by its one-unit marker", Item(u"x", 0, 3, 0),
         Pard + R"(\li255\fi-255\tx255\sa40 \u9744?\tab  {x})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Body({c.block}), c.expected) << c.what;
    }
}

TEST(BuildReadingRtf, TableRowsCellsAndAlignment) {
    const std::string border = R"(\brdrs\brdrw12\brdrcf4)";
    const std::string cellBorders =
        "\\clbrdrt" + border + "\\clbrdrl" + border + "\\clbrdrb" + border + "\\clbrdrr" + border;
    const std::string cell = R"(\pard\plain\intbl\sa100\sb100\f0\fs22\cf1)";
    // \cellx ends the definition of one cell, so borders and shading stand before it; the cell
    // texts follow once the row's definitions are complete.
    const std::string expected =
        R"(\trowd\trgaph85\trleft0)" + cellBorders + R"(\clcbpat5\cellx4200)" + cellBorders +
        R"(\clcbpat5\cellx8400)" + cell + R"(\qc {\b r0c0}\cell )" + cell + R"(\qr {\b r0c1}\cell \row )" +
        R"(\trowd\trgaph85\trleft0)" + cellBorders + R"(\cellx4200)" + cellBorders + R"(\cellx8400)" +
        cell + R"(\qc {r1c0}\cell )" + cell + R"(\qr {r1c1}\cell \row )" + TableEnd;
    EXPECT_EQ(Body({Table({ColumnAlign::Center, ColumnAlign::Right}, 1)}), expected);

    const std::string three = Body({Table({ColumnAlign::Left, ColumnAlign::Left, ColumnAlign::Left}, 0)});
    EXPECT_EQ(Count(three, "\\cellx2800"), 1u);
    EXPECT_EQ(Count(three, "\\cellx5600"), 1u);
    EXPECT_EQ(Count(three, "\\cellx8400"), 1u);
    EXPECT_EQ(Count(three, "\\ql "), 3u);

    // 8400 / 9 is cut to 933 and the edges are its multiples, so the last one lies at 9 * 933 =
    // 8397 and the remainder of 3 is left over.
    const std::string nine = Body({Table(std::vector<ColumnAlign>(9, ColumnAlign::Left), 0)});
    EXPECT_EQ(Count(nine, "\\cellx933"), 1u);
    EXPECT_NE(nine.find("\\cellx8397\\pard"), std::string::npos);
    EXPECT_EQ(Count(nine, "\\cellx8400"), 0u);
}

TEST(BuildReadingRtf, TablesHaveNoParAndOnlyTheHeaderIsShadedAndBold) {
    const Block table = Table({ColumnAlign::Left, ColumnAlign::Left}, 2);
    const std::string last = Body({Paragraph(u"p"), table});
    const std::string start = Pard + " {p}\\par \\trowd\\trgaph85\\trleft0";
    EXPECT_EQ(last.substr(0, start.size()), start);
    EXPECT_EQ(last.substr(last.size() - TableEnd.size()), TableEnd);
    EXPECT_EQ(Count(last, "\\clcbpat5"), 2u);
    EXPECT_EQ(Count(last, "{\\b "), 2u);
    EXPECT_EQ(Count(last, "\\row "), 3u);

    const std::string first = Body({table, Paragraph(u"p")});
    EXPECT_NE(first.find(TableEnd + Pard + " {p}"), std::string::npos);
    EXPECT_EQ(first.substr(first.size() - 4), " {p}");  // no \par after the last block

    // Depth 2 moves the rows by 2 * 235 = 470 in place of an indent or a side line. The backslash
    // in "\brdrl" keeps the cells' \clbrdrl from matching.
    const std::string quoted = Body({Table({ColumnAlign::Left}, 1, 2)});
    EXPECT_EQ(Count(quoted, "\\trowd\\trgaph85\\trleft470\\clbrdrt"), 2u);
    EXPECT_EQ(Count(quoted, "\\brdrl"), 0u);
    EXPECT_EQ(Count(quoted, "\\li"), 0u);
}

TEST(BuildReadingRtf, MalformedBlocksStillGiveWellFormedRtf) {
    Block noColumns;
    noColumns.kind = BlockKind::Table;
    noColumns.rows.resize(1);
    // The body row has lost a cell, yet four \cell marks are expected: a row must close as many
    // cells as its \cellx words define.
    Block shortRow = Table({ColumnAlign::Left, ColumnAlign::Right}, 1);
    shortRow.rows[1].pop_back();
    Block badLevel = Heading(9, Text(u"h"));
    Block negative = Item(u"x", -3, -1, -1, -2);
    EXPECT_EQ(Body({noColumns}), TableEnd);
    EXPECT_EQ(Count(Body({shortRow}), "\\cell "), 4u);
    EXPECT_NE(Body({badLevel}).find("\\fs24 {\\b h}"), std::string::npos);
    EXPECT_NE(Body({negative}).find("\\li320\\fi-320"), std::string::npos);
}

// What a new reader meets first: badges, a heading that is code, notes in
// comments; from the Markdown text, as the Reading view gets it.
TEST(StreamMarkdownAsReadingRtf, BadgesCodeHeadingsAndCommentNotes) {
    const std::u16string markdown(testing::BadgesCodeHeadingAndNotes);
    std::string rtf;
    // The pieces are joined before the checks, because a sought string may fall across two of them
    // and a single piece need not have balanced groups.
    StreamMarkdownAsReadingRtf(markdown, [&rtf](std::string_view piece) { rtf += piece; });
    EXPECT_EQ(testing::RtfShapeProblem(rtf), "");
    const auto has = [&rtf](std::string_view piece) { return rtf.find(piece) != std::string::npos; };
    EXPECT_TRUE(has(R"({\field{\*\fldinst HYPERLINK "https://ci.example/"}{\fldrslt {\ul\cf2 Build status}}})"));
    EXPECT_TRUE(has(R"({\field{\*\fldinst HYPERLINK "https://ci.example/v"}{\fldrslt {\ul\cf2 Image}}})"));
    EXPECT_TRUE(has(R"({\b \f1\cf3 util.callbackify(original)})")) << "code in a heading keeps its size";
    EXPECT_TRUE(has(R"({Text with <!-- a note --> and }{\f1\fs20\cf3 code})"));
    for (const char* hidden : {"svg", "![", "lint", "YAML", "v8.2.0"}) EXPECT_FALSE(has(hidden)) << hidden;
}

}  // namespace
}  // namespace wendle
