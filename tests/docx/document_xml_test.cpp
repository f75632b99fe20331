/*
 * Holds the document part's XML to exact strings, built from small hand-made blocks. Body cuts off
 * the fixed start and end, so that each case states only what its blocks add. Writing also fills a
 * WordExportState with list starts, heading bookmarks and links, which the tests read once the XML
 * has been built. The last tests compare streamed output with the whole string and check that
 * oversized tables are refused before a byte reaches the sink.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "docx/document_xml.h"
#include "docx/word_runs.h"
#include "markdown/table_markup.h"
#include "tests/docx/blocks.h"

namespace wendle {
namespace {

using namespace testing;

// An array and not a pointer, because Body takes its length from sizeof, which counts the closing
// NUL too; hence the - 1 wherever it is used.
constexpr char Start[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>";
// The page is 12240 twips wide with margins of 1440 on both sides, which leaves 9360 for text. The
// table test divides that width among its columns.
constexpr char End[] =
    "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
    "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>"
    "</w:sectPr></w:body></w:document>";

// The text goes in as it is, so callers pass it already escaped. The empty w:rPr is expected even
// for a run without formatting.
std::string RunXml(const std::string& text) {
    return "<w:r><w:rPr></w:rPr><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// The body between the fixed start and the section properties.
std::string Body(const Document& blocks, WordExportState& state) {
    const std::string xml = BuildDocumentXml(blocks, state);
    EXPECT_EQ(xml.substr(0, sizeof Start - 1), Start);
    // Each sizeof counts one NUL, so the - 2 leaves the sum of the two lengths. An empty body,
    // where the start meets the end directly, still passes.
    EXPECT_GE(xml.size(), sizeof Start + sizeof End - 2);
    EXPECT_EQ(xml.substr(xml.size() - (sizeof End - 1)), End);
    return xml.substr(sizeof Start - 1, xml.size() - (sizeof Start - 1) - (sizeof End - 1));
}

// For tests that look only at the XML: every call starts from a fresh state, so numbering and
// links do not carry over from one case to the next.
std::string Body(const Document& blocks) {
    WordExportState state;
    return Body(blocks, state);
}

TEST(BuildDocumentXml, EmptyDocumentIsStartAndSection) {
    WordExportState state;
    EXPECT_EQ(BuildDocumentXml({}, state), std::string(Start) + End);
}

TEST(BuildDocumentXml, ParagraphProperties) {
    struct Case {
        const char* what;
        Block block;
        std::string xml;
    };
    const std::string item = "<w:spacing w:after=\"40\"/>";
    // The indents add up from fixed steps. A quote level adds 235, so depth 8, capped at 6, gives
    // 1410. A list item has 360 plus 340 per level: level 2 inside one quote is 360 + 680 + 235 =
    // 1275, and level 8, the deepest written, is 3080. The task item carries the number 3 but gets
    // no w:numPr, since its box stands in place of a number.
    const Case cases[] = {
        {"plain paragraph: no indent", Paragraph({Span(u"a")}), "<w:p><w:pPr></w:pPr>" + RunXml("a") + "</w:p>"},
        {"quote depth 1", Paragraph({Span(u"a")}, 1),
         "<w:p><w:pPr><w:pBdr><w:left w:val=\"single\" w:sz=\"14\" w:space=\"7\" "
         "w:color=\"D9E2EC\"/></w:pBdr><w:ind w:left=\"235\"/></w:pPr>" + RunXml("a") + "</w:p>"},
        {"quote depth 8 is capped at 6", Paragraph({Span(u"a")}, 8),
         "<w:p><w:pPr><w:pBdr><w:left w:val=\"single\" w:sz=\"14\" w:space=\"7\" "
         "w:color=\"D9E2EC\"/></w:pBdr><w:ind w:left=\"1410\"/></w:pPr>" + RunXml("a") + "</w:p>"},
        {"heading", Heading(3, u"..."), "<w:p><w:pPr><w:pStyle w:val=\"Heading3\"/></w:pPr>" + RunXml("...") + "</w:p>"},
        {"code block", CodeLines(u"x\ny"),
         "<w:p><w:pPr><w:shd w:fill=\"EEF2F6\"/></w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"Consolas\" "
         "w:hAnsi=\"Consolas\" w:eastAsia=\"Consolas\"/><w:shd w:fill=\"EEF2F6\"/></w:rPr><w:t "
         "xml:space=\"preserve\">x</w:t><w:br/><w:t xml:space=\"preserve\">y</w:t></w:r></w:p>"},
        {"thematic break", Rule(),
         "<w:p><w:pPr><w:pBdr><w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"1\" "
         "w:color=\"D9E2EC\"/></w:pBdr></w:pPr></w:p>"},
        {"bullet at level 0", Item(0, -1, u"a"),
         "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>" + item +
             "<w:ind w:left=\"360\" w:hanging=\"280\"/></w:pPr>" + RunXml("a") + "</w:p>"},
        {"bullet at level 2 in a quote", Item(2, -1, u"a", -1, 1),
         "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"2\"/><w:numId w:val=\"1\"/></w:numPr><w:pBdr><w:left "
         "w:val=\"single\" w:sz=\"14\" w:space=\"7\" w:color=\"D9E2EC\"/></w:pBdr>" + item +
             "<w:ind w:left=\"1275\" w:hanging=\"280\"/></w:pPr>" + RunXml("a") + "</w:p>"},
        {"list depth 9 is written at level 8", Item(9, -1, u"a"),
         "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"8\"/><w:numId w:val=\"1\"/></w:numPr>" + item +
             "<w:ind w:left=\"3080\" w:hanging=\"280\"/></w:pPr>" + RunXml("a") + "</w:p>"},
        {"task item: box and tab, no numbering", Item(0, 3, u"a", 1),
         "<w:p><w:pPr>" + item + "<w:ind w:left=\"360\" w:hanging=\"280\"/></w:pPr><w:r><w:rPr></w:rPr>"
             "<w:t xml:space=\"preserve\">\xE2\x98\x91</w:t><w:tab/></w:r>" + RunXml("a") + "</w:p>"},
    };
    for (const Case& c : cases) EXPECT_EQ(Body({c.block}), c.xml) << c.what;
}

TEST(BuildDocumentXml, TableLayout) {
    // The first row is the header. The empty cells, one in each row, check that a cell without
    // runs still gets its paragraph, which the format requires in every w:tc.
    const Block table = Table({ColumnAlign::Left, ColumnAlign::Center, ColumnAlign::Right},
                              {{{Span(u"h1")}, {Span(u"h2", Italic)}, {}},
                               {{Span(u"a")}, {}, {Span(u"c")}}});
    std::string expected =
        "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>"
        "<w:top w:val=\"single\" w:sz=\"5\" w:color=\"D9E2EC\"/>"
        "<w:left w:val=\"single\" w:sz=\"5\" w:color=\"D9E2EC\"/>"
        "<w:bottom w:val=\"single\" w:sz=\"5\" w:color=\"D9E2EC\"/>"
        "<w:right w:val=\"single\" w:sz=\"5\" w:color=\"D9E2EC\"/>"
        "<w:insideH w:val=\"single\" w:sz=\"5\" w:color=\"D9E2EC\"/>"
        "<w:insideV w:val=\"single\" w:sz=\"5\" w:color=\"D9E2EC\"/>"
        "</w:tblBorders><w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>"
        "<w:gridCol w:w=\"3120\"/><w:gridCol w:w=\"3120\"/><w:gridCol w:w=\"3120\"/></w:tblGrid>";
    // Builds the expected cell at 9360 / 3 = 3120 twips. Shading marks header cells only, while
    // alignment sits on the paragraph and is written for left as well.
    const auto cell = [](bool header, const char* align, const std::string& runs) {
        return std::string("<w:tc><w:tcPr><w:tcW w:w=\"3120\" w:type=\"dxa\"/>") +
               (header ? "<w:shd w:fill=\"EEF2F6\"/>" : "") +
               "</w:tcPr><w:p><w:pPr><w:spacing w:before=\"70\" w:after=\"70\"/><w:jc w:val=\"" +
               align + "\"/></w:pPr>" + runs + "</w:p></w:tc>";
    };
    // Header runs become bold on top of their own formatting, so the italic h2 has both, with w:b
    // ahead of w:i. The w:tblHeader mark appears on this row alone.
    expected += "<w:tr><w:trPr><w:tblHeader/></w:trPr>" +
                cell(true, "left", "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">h1</w:t></w:r>") +
                cell(true, "center", "<w:r><w:rPr><w:b/><w:i/></w:rPr><w:t xml:space=\"preserve\">h2</w:t></w:r>") +
                cell(true, "right", "") + "</w:tr>";
    expected += "<w:tr>" + cell(false, "left", RunXml("a")) + cell(false, "center", "") +
                cell(false, "right", RunXml("c")) + "</w:tr>";
    // A spacer paragraph ends every table's markup; without a paragraph between them, Word would
    // join two neighbouring tables into one.
    expected += "</w:tbl><w:p><w:pPr><w:spacing w:after=\"65\"/></w:pPr></w:p>";
    EXPECT_EQ(Body({table}), expected);

    // Seven columns share 9360 twips as 1337 each, the remainder dropped; a
    // quoted table is neither indented nor bordered as a quote.
    std::vector<TableRow> rows{TableRow(7)};
    Block wide = Table(std::vector<ColumnAlign>(7, ColumnAlign::Left), rows);
    wide.quoteDepth = 2;
    const std::string xml = Body({wide});
    std::size_t count = 0;
    // Searching on from at + 1 counts every occurrence, whichever element it stands in, so the
    // grid and the cells are counted together.
    for (std::size_t at = xml.find("w:w=\"1337\""); at != std::string::npos;
         at = xml.find("w:w=\"1337\"", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 14u);  // seven grid columns, seven cell widths
    EXPECT_EQ(xml.find("w:ind"), std::string::npos);
    // The size tells the two kinds of border apart: a quote's bar has w:sz 14, the table's own
    // left border has 5.
    EXPECT_EQ(xml.find("w:left w:val=\"single\" w:sz=\"14\""), std::string::npos);
}

// The numId of each list paragraph, in order ("-" for none).
std::vector<std::string> NumberingIds(const std::string& xml) {
    std::vector<std::string> ids;
    // The closing bracket in "<w:p>" keeps the search from stopping at "<w:pPr>".
    for (std::size_t at = xml.find("<w:p>"); at != std::string::npos; at = xml.find("<w:p>", at + 1)) {
        const std::size_t end = xml.find("</w:pPr>", at);
        const std::size_t id = xml.find("<w:numId w:val=\"", at);
        // The search for a numId runs on into later paragraphs, so a hit counts only when it lies
        // before this paragraph's properties end. With no hit at all, id is npos and also fails
        // the comparison. 16 is the length of <w:numId w:val=" up to the value.
        ids.push_back(id < end ? xml.substr(id + 16, xml.find('"', id + 16) - id - 16) : "-");
    }
    return ids;
}

TEST(BuildDocumentXml, ListNumberingInstances) {
    struct Case {
        const char* what;
        Document blocks;
        std::vector<std::string> ids;
        // Maps each numbered instance to the number it begins with. Bullets share numId 1 and have
        // no entry here, so numbered lists begin at 2.
        std::map<int, int> starts;
    };
    // An item stays in its level's instance only if its number is the next one expected there.
    // After 1 the level expects 2, so a 3 opens instance 3 starting at 3. In the nested case b and
    // c share instance 2; the bullet d at level 0 then clears level 1, so e opens a new instance
    // at 3 although 3 would have followed c.
    const Case cases[] = {
        {"two lists split by a paragraph",
         {Item(0, 1, u"a"), Item(0, 2, u"b"), Paragraph({Span(u"p")}), Item(0, 1, u"c"), Item(0, 2, u"d")},
         {"2", "2", "-", "3", "3"},
         {{2, 1}, {3, 1}}},
        {"a list starting at 5", {Item(0, 5, u"a"), Item(0, 6, u"b")}, {"2", "2"}, {{2, 5}}},
        {"a jump starts a new instance", {Item(0, 1, u"a"), Item(0, 3, u"b")}, {"2", "3"}, {{2, 1}, {3, 3}}},
        {"the next number continues across deeper items",
         {Item(0, 1, u"a"), Item(1, -1, u"x"), Item(0, 2, u"b")},
         {"2", "1", "2"},
         {{2, 1}}},
        {"numbers nested under bullets; back at level 0 resets level 1",
         {Item(0, -1, u"a"), Item(1, 1, u"b"), Item(1, 2, u"c"), Item(0, -1, u"d"), Item(1, 3, u"e")},
         {"1", "2", "2", "1", "3"},
         {{2, 1}, {3, 3}}},
        {"a bullet at a level clears its numbering",
         {Item(0, 1, u"a"), Item(0, -1, u"x"), Item(0, 2, u"b")},
         {"2", "1", "3"},
         {{2, 1}, {3, 2}}},
        {"a task item leaves the level as it was",
         {Item(0, 1, u"a"), Item(0, 2, u"t", 0), Item(0, 2, u"b")},
         {"2", "-", "2"},
         {{2, 1}}},
    };
    for (const Case& c : cases) {
        // Each case needs its own state, because instance numbers run on from what the state
        // already holds. The starts are compared second, since building the body is what fills
        // them.
        WordExportState state;
        EXPECT_EQ(NumberingIds(Body(c.blocks, state)), c.ids) << c.what;
        EXPECT_EQ(state.listStarts, c.starts) << c.what;
    }
}

TEST(BuildDocumentXml, HeadingBookmarks) {
    // Slugs a, b, a, (empty), c: names heading1, heading2, heading4; the empty
    // slug does not count, the duplicate does.
    WordExportState state;
    // "A" and "a" give the same slug, and the first heading keeps it. "?!" has no letters or
    // digits left for a slug, so it gets no bookmark.
    const std::string body = Body({Heading(1, u"A"), Heading(2, u"B"), Heading(2, u"a"),
                                   Heading(3, u"?!"), Heading(1, u"C")},
                                  state);
    const std::map<std::u16string, std::string> names{
        {u"a", "heading1"}, {u"b", "heading2"}, {u"c", "heading4"}};
    EXPECT_EQ(state.headingBookmarks, names);
    // An id of 0 stands for a heading without a bookmark. Otherwise the start and end marks
    // enclose the run and must carry the same id.
    const auto heading = [](int level, const std::string& text, int id, const char* name) {
        std::string xml = "<w:p><w:pPr><w:pStyle w:val=\"Heading" + std::to_string(level) + "\"/></w:pPr>";
        if (id != 0) {
            xml += "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + name + "\"/>";
        }
        xml += RunXml(text);
        if (id != 0) xml += "<w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/>";
        return xml + "</w:p>";
    };
    // The two counters drift apart: w:id counts only the bookmarks written, while the name counts
    // every heading with a slug, duplicates included. C is therefore the third bookmark but is
    // named heading4.
    EXPECT_EQ(body, heading(1, "A", 1, "heading1") + heading(2, "B", 2, "heading2") +
                        heading(2, "a", 0, "") + heading(3, "?!", 0, "") +
                        heading(1, "C", 3, "heading4"));
}

TEST(BuildDocumentXml, LinksToHeadingsAndTheWeb) {
    WordExportState state;
    // The link stands before its target, so bookmark names must be known before the body is
    // written. B takes heading1 and C heading2, which is what #c must point to.
    const std::string body =
        Body({Paragraph({Span(u"to c", 0, u"#c"), Span(u"web", 0, u"https://example.com/")}),
              Heading(1, u"B"), Heading(1, u"C")},
             state);
    EXPECT_NE(body.find("<w:hyperlink w:anchor=\"heading2\">"), std::string::npos);
    EXPECT_NE(body.find("<w:hyperlink r:id=\"link1\">"), std::string::npos);
    // Only the web link needs a relationship. The heading link is resolved by its anchor and must
    // not use up a number.
    EXPECT_EQ(state.links.size(), 1u);
}

// Keeps every piece it is handed.
struct Pieces final : ByteSink {
    // Holds copies, because a view passed to Write need not outlive the call. One entry per call
    // keeps both the size and the number of pieces visible to the test.
    std::vector<std::string> pieces;
    void Write(std::string_view bytes) override { pieces.emplace_back(bytes); }
};

TEST(WriteDocumentXml, PiecesMakeTheWholePartAndStaySmall) {
    // A long run whose characters beyond ASCII straddle the points where it is
    // cut into slices: a pair with a dropped unit between its halves, a long
    // stretch without ASCII, pairs back to back; and many small paragraphs.
    std::u16string longText(XmlOutput::PieceBytes / 4 - 2, u'a');
    longText += u"\xD83D\xFFFE\xDE00";
    // Each of these units takes two bytes in UTF-8 and each pair below takes four, so the
    // stretches come to 200000 and 80000 bytes.
    longText += std::u16string(100000, u'\x00E9');
    longText += u"b<";
    for (int i = 0; i < 20000; ++i) longText += u"\xD83D\xDE00";
    longText += u"\r\tc";
    Document blocks{Paragraph({Span(longText, Bold, u"https://example.com/")})};
    // At level 0 the numbers run 0, 3, 1, 4, 2 and repeat, so none follows the one before it. That
    // gives the two ways of writing many list starts to agree on, and each item has an ampersand
    // to escape.
    for (int i = 0; i < 20000; ++i) blocks.push_back(Item(i % 3, i % 5, u"item & more"));

    WordExportState wholeState;
    const std::string whole = BuildDocumentXml(blocks, wholeState);
    // A separate state, since reusing the first would continue its numbering and make the two
    // outputs differ.
    WordExportState pieceState;
    Pieces sink;
    WriteDocumentXml(blocks, pieceState, sink);
    std::string joined;
    for (const std::string& piece : sink.pieces) {
        EXPECT_LE(piece.size(), 2 * XmlOutput::PieceBytes);
        joined += piece;
    }
    // More than one piece shows that the part was really streamed and not built whole and then
    // handed over.
    EXPECT_GT(sink.pieces.size(), 4u);
    EXPECT_EQ(joined, whole);
    // Cut into slices, the run's text is escaped as it is in one go.
    const std::string escaped = EscapeXmlText(longText.substr(0, longText.find(u'\r')));
    EXPECT_NE(joined.find(escaped), std::string::npos);
    EXPECT_EQ(pieceState.links.ByTarget(), wholeState.links.ByTarget());
    EXPECT_EQ(pieceState.listStarts, wholeState.listStarts);
}

// A table of 1001 rows, then one of empty cells that alone fits the markup
// budget but passes it with the first: the document is refused before any of
// its body is written, whole or streamed.
TEST(WriteDocumentXml, TablesPastTheMarkupBudgetAreRefused) {
    const TableRow cells(40, InlineRuns{Span(u"x")});
    const Block first = Table(std::vector<ColumnAlign>(40, ColumnAlign::Left), std::vector<TableRow>(1001, cells));
    // Rounding down gives the largest row count that fits the budget by itself. What remains is
    // less than one row of 40 cells, so the 1001 rows of the first table are certain to pass the
    // limit.
    const std::size_t rows = MaxTableMarkupBytes / (40 * TableCellMarkupBytes);
    const Document blocks{first, Table(std::vector<ColumnAlign>(40, ColumnAlign::Left),
                                       std::vector<TableRow>(rows, TableRow(40)))};
    try {
        WordExportState state;
        BuildDocumentXml(blocks, state);
        // Reached only when nothing was thrown. An exception of another type is not caught here
        // and fails the test on its own.
        ADD_FAILURE() << "written";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), WordTablesTooLarge);
    }
    // Declared outside the try block so that it can be inspected after the throw. It must be
    // empty: not even the fixed start may have been sent.
    Pieces sink;
    try {
        WordExportState state;
        WriteDocumentXml(blocks, state, sink);
        ADD_FAILURE() << "streamed";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), WordTablesTooLarge);
    }
    EXPECT_TRUE(sink.pieces.empty());
}

}  // namespace
}  // namespace wendle
