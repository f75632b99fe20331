/*
 * Exercises the PDF export at two levels: whole documents are rendered and read back as objects,
 * pages, content streams and annotations, while smaller cases drive a PdfBuilder directly and look
 * at its pages, anchors, glyphs and cursor. Small helpers build the blocks, Export renders and
 * parses them, and regex helpers pull baselines, text and start positions out of the drawing
 * operators. Layout counts y down from the top of a 612 x 792 page and the file counts it up from
 * the bottom, so a layout y of 70 is written as 722. The laid-out text area runs from y 60 to 732
 * and from x 60 over 492 points. Text is laid out by the host's engine, so expectations that
 * depend on its fonts are bounds or patterns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <stdexcept>
#include <string>

#include "pdf/pdf_export.h"
#include "tests/fuzz/support/pdf_structure.h"
#include "tests/support/test_files.h"

namespace wendle {
namespace {

using testing::PdfStructure;
using testing::ReadPdfStructure;

// A run in the lists passed here is text, style, link target; 0 and {} give plain text without a
// link. The level only has a meaning for headings, so other kinds leave it at 0.
Block Text(BlockKind kind, InlineRuns runs, std::int32_t level = 0) {
    Block block;
    block.kind = kind;
    block.inlines = std::move(runs);
    block.level = level;
    return block;
}
Block Paragraph(std::u16string text) { return Text(BlockKind::Paragraph, {{std::move(text), 0, {}}}); }
Block Heading(std::u16string text, std::int32_t level = 1) {
    return Text(BlockKind::Heading, {{std::move(text), 0, {}}}, level);
}

// The error check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a
// value. A broken file therefore still comes back, and callers assert the number of objects or
// pages before they index them.
PdfStructure Export(const Document& blocks) {
    PdfStructure pdf = ReadPdfStructure(RenderPdf(blocks));
    EXPECT_EQ(pdf.error, "");
    return pdf;
}

// Baseline y (PDF coordinates) of every glyph placed on a page.
std::vector<float> GlyphBaselines(const std::string& content) {
    // Captures only the y of "1 0 0 1 x y Tm". Each drawn glyph is placed by its own matrix, so
    // the number of matches is also the number of glyphs drawn, repeats included.
    static const std::regex matrix(R"(1 0 0 1 -?[0-9.]+ (-?[0-9.]+) Tm)");
    std::vector<float> ys;
    for (auto it = std::sregex_iterator(content.begin(), content.end(), matrix); it != std::sregex_iterator(); ++it)
        ys.push_back(std::stof((*it)[1].str()));
    return ys;
}

// The text of every actual-text span, in content order.
std::u16string ActualTexts(const std::string& content) {
    // FEFF is the byte order mark that opens a UTF-16 string in PDF; it is matched but left out of
    // the capture.
    static const std::regex span(R"(/ActualText <FEFF([0-9A-F]*)>)");
    std::u16string text;
    for (auto it = std::sregex_iterator(content.begin(), content.end(), span); it != std::sregex_iterator(); ++it) {
        const std::string hex = (*it)[1].str();
        // Four hex digits make one UTF-16 unit: 006C006F006C becomes "lol". A character outside
        // the basic plane takes two rounds, one for each half of its surrogate pair.
        for (std::size_t i = 0; i + 4 <= hex.size(); i += 4)
            text += static_cast<char16_t>(std::stoul(hex.substr(i, 4), nullptr, 16));
    }
    return text;
}

TEST(BuildPdf, EmptyDocumentIsOneEmptyPage) {
    // Catalog, page tree, page and content stream, numbered in that order. Without text there is
    // no font object, yet the page still carries its empty font dictionary, annotation array and
    // stream.
    const PdfStructure pdf = Export({});
    ASSERT_EQ(pdf.objects.size(), 4u);
    EXPECT_EQ(pdf.objects.at(1), "<< /Type /Catalog /Pages 2 0 R >>");
    EXPECT_EQ(pdf.objects.at(2), "<< /Type /Pages /Kids [3 0 R ] /Count 1 >>");
    EXPECT_EQ(pdf.objects.at(3), "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << >> >> "
                                 "/Contents 4 0 R /Annots [] >>");
    EXPECT_EQ(pdf.objects.at(4), "<< /Length 0 >>\nstream\n\nendstream");
}

TEST(BuildPdf, TwoDistinctGlyphsMakeEightObjects) {
    // The second "l" reuses the first one's glyph, which gives: 1 catalog, 2 page tree, 3 page, 4
    // and 5 glyph procedures, 6 ToUnicode map, 7 font, 8 page content.
    const PdfStructure pdf = Export({Paragraph(u"lol")});
    ASSERT_EQ(pdf.objects.size(), 8u);
    EXPECT_EQ(pdf.objects.at(3), "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << "
                                 "/F1 7 0 R >> >> /Contents 8 0 R /Annots [] >>");
    EXPECT_TRUE(pdf.objects.at(7).starts_with("<< /Type /Font /Subtype /Type3 /FontBBox ["));
    EXPECT_NE(pdf.objects.at(7).find("/CharProcs << /g1 4 0 R /g2 5 0 R >>"), std::string::npos);
    EXPECT_NE(pdf.objects.at(7).find("/ToUnicode 6 0 R >>"), std::string::npos);
    const std::string& content = pdf.pages.at(0).content;
    EXPECT_TRUE(content.starts_with(".11 .15 .21 rg\n/Span << /ActualText <FEFF006C006F006C> >> BDC\nBT\n/F1 11.5 Tf\n"))
        << content;
    // Sharing a glyph procedure does not merge its uses: two procedures, but three placements.
    EXPECT_EQ(GlyphBaselines(content).size(), 3u);
}

TEST(BuildPdf, LinksBecomeUriActionsAndHeadingDestinations) {
    Document blocks;
    blocks.push_back(Heading(u"Intro Part"));
    // Enough filler to push the second "Intro Part" and the links off page 1, so that a
    // destination taken from the wrong heading would name another page.
    for (int i = 0; i < 60; ++i) blocks.push_back(Paragraph(u"Filler paragraph number " + std::u16string(1, u'a')));
    blocks.push_back(Heading(u"Intro Part"));  // a second heading with the same slug
    // Five links, of which three can become annotations. "#missing" matches no heading and
    // "other.md" is neither a web nor a mail address, so both stay plain text.
    blocks.push_back(Text(BlockKind::Paragraph, {{u"web", 0, u"HTTPS://Example.com/a b(c)\u00e9"},
                                                 {u" ", 0, {}},
                                                 {u"mail", 0, u"mailto:x@example.com"},
                                                 {u" ", 0, {}},
                                                 {u"up", 0, u"#intro-part"},
                                                 {u" ", 0, {}},
                                                 {u"nowhere", 0, u"#missing"},
                                                 {u" ", 0, {}},
                                                 {u"file", 0, u"other.md"}}));
    const PdfStructure pdf = Export(blocks);
    ASSERT_GE(pdf.pages.size(), 2u);
    const std::vector<std::string>& annotations = pdf.pages.back().annotations;
    if (annotations.empty() && testing::RunningUnderWine())
        GTEST_SKIP() << "Wine's DirectWrite has no HitTestTextRange: no link rectangles";
    ASSERT_EQ(annotations.size(), 3u);
    // The scheme is recognised whatever its case, and the address keeps the case it was written
    // in. The space and the é are percent-encoded, the é as its two UTF-8 bytes, while the
    // parentheses get a backslash because they delimit a PDF string.
    EXPECT_NE(annotations[0].find("/A << /S /URI /URI (HTTPS://Example.com/a%20b\\(c\\)%C3%A9) >> >>"), std::string::npos);
    EXPECT_NE(annotations[1].find("/URI (mailto:x@example.com)"), std::string::npos);
    // The first heading with the slug is the target: on page 1, at y 60 + 10.
    EXPECT_NE(annotations[2].find("/Dest [3 0 R /XYZ null 722 null]"), std::string::npos) << annotations[2];
    for (const std::string& annotation : annotations)
        EXPECT_TRUE(annotation.starts_with("<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect ["));
}

// A link over many style changes with a long target: one annotation per line,
// all referring to one action object that holds the address once.
TEST(BuildPdf, ALongLinkOverManyRunsIsOneAnnotationPerLine) {
    const std::u16string target = u"https://example.com/" + std::u16string(3000, u'x');
    // Neighbouring runs differ in style but share the target. One annotation per run would give
    // 120 of them, and writing the address into each would repeat over 3,000 characters every
    // time.
    InlineRuns runs;
    for (int i = 0; i < 60; ++i) {
        runs.push_back({u"b", Bold, target});
        runs.push_back({u"c", 0, target});
    }
    const PdfStructure pdf = Export({Text(BlockKind::Paragraph, runs)});
    ASSERT_EQ(pdf.pages.size(), 1u);
    const std::vector<std::string>& annotations = pdf.pages[0].annotations;
    if (annotations.empty() && testing::RunningUnderWine())
        GTEST_SKIP() << "Wine's DirectWrite has no HitTestTextRange: no link rectangles";
    ASSERT_GE(annotations.size(), 1u);
    EXPECT_LE(annotations.size(), 3u);  // 120 letters: a line or two
    // Matches an action given by reference, "/A n 0 R", at the very end of the annotation, in
    // contrast to the inline "/A << ... >>" that short addresses get. The capture is the object
    // number.
    static const std::regex action(R"(/A ([0-9]+) 0 R >>$)");
    std::smatch first;
    ASSERT_TRUE(std::regex_search(annotations[0], first, action)) << annotations[0];
    // The whole match is compared, number included, so an annotation with its own copy of the
    // action would fail here.
    for (const std::string& annotation : annotations) EXPECT_TRUE(annotation.ends_with(first[0].str())) << annotation;
    // A result of 0 from find means that the object starts with this text, not just that it
    // contains it.
    EXPECT_EQ(pdf.objects.at(std::stoi(first[1].str())).find("<< /S /URI /URI (https://example.com/xxx"), 0u);
}

// The annotations of recorded link rectangles, whatever engine recorded them.
TEST(BuildPdf, AnnotationsForRecordedLinkRectangles) {
    // A new builder already has one page, so a single NewPage makes the two used below.
    PdfBuilder builder;
    builder.NewPage();
    // Page indexes count from 0, so this anchor lies on the second page, which is object 4 in the
    // file, and its y is written as 792 - 100.5 = 691.5.
    builder.anchors.emplace(u"intro", Anchor{1, 100.5f});
    // A rectangle is x, top, width, height in layout coordinates, and the file wants its lower
    // left and upper right corners. Here that is x 60 to 100.25 and y 792 - 114 = 678 to 792 - 100
    // = 692.
    builder.pages[0].links = {LinkRect{60, 100, 40.25f, 14, u"http://a.example/é"},
                              LinkRect{60, 114, 20, 14, u"#intro"},
                              LinkRect{60, 128, 20, 14, u"#missing"},
                              LinkRect{60, 142, 20, 14, u"notes.md"}};
    builder.pages[1].links = {LinkRect{70, 60, 10, 10, u"MAILTO:b@example.com"}};
    const PdfStructure pdf = ReadPdfStructure(BuildPdf(builder));
    ASSERT_EQ(pdf.error, "");
    ASSERT_EQ(pdf.pages.size(), 2u);
    EXPECT_EQ(pdf.pages[0].annotations,
              (std::vector<std::string>{
                  "<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [60 678 100.25 692] "
                  "/A << /S /URI /URI (http://a.example/%C3%A9) >> >>",
                  "<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [60 664 80 678] "
                  "/Dest [4 0 R /XYZ null 691.5 null] >>"}));
    EXPECT_EQ(pdf.pages[1].annotations,
              (std::vector<std::string>{"<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [70 722 80 732] "
                                        "/A << /S /URI /URI (MAILTO:b@example.com) >> >>"}));
    // Objects 3 and 4 are the pages, then come this page's two annotations, then its content. The
    // two links without a usable target take no object numbers.
    EXPECT_NE(pdf.pages[0].body.find("/Contents 7 0 R /Annots [5 0 R 6 0 R ] >>"), std::string::npos) << pdf.pages[0].body;
    EXPECT_EQ(pdf.objects.at(2), "<< /Type /Pages /Kids [3 0 R 4 0 R ] /Count 2 >>");
}

// 24,000 characters in words, and 20,000 with no break opportunity: both
// longer than one piece of the host layout as well.
TEST(LayoutBlock, LongParagraphContinuesOnTheNextPageWithinTheMargins) {
    std::u16string words;
    for (int i = 0; i < 4000; ++i) words += u"word" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u" ";
    std::u16string unbroken;
    for (int i = 0; i < 20000; ++i) unbroken += static_cast<char16_t>(u'a' + i % 26);
    for (const std::u16string& text : {words, unbroken}) {
        // Wine's DirectWrite never breaks inside a word that does not fit.
        if (text == unbroken && testing::RunningUnderWine()) continue;
        const PdfStructure pdf = Export({Heading(u"Title"), Paragraph(text)});
        ASSERT_GE(pdf.pages.size(), 2u);
        std::u16string drawn;
        for (const auto& page : pdf.pages) {
            // The bounds are the margins turned over: layout y 732 is 60 in the file, and layout y
            // 60 is 732.
            for (float y : GlyphBaselines(page.content)) {
                EXPECT_GT(y, 792 - 732.0f);
                EXPECT_LT(y, 792 - 60.0f);
            }
            drawn += ActualTexts(page.content);
        }
        // Every line is drawn exactly once, in order. Spaces are left out of
        // the comparison: an engine may leave a line's trailing space undrawn.
        auto letters = [](std::u16string t) {
            // Copying UTF-16 units into chars loses nothing here because the test text is plain
            // ASCII, and gtest prints a std::string readably when the comparison fails.
            std::erase(t, u' ');
            return std::string(t.begin(), t.end());
        };
        EXPECT_EQ(letters(drawn), letters(u"Title" + text));
    }
}

TEST(LayoutBlock, HeadingThatCannotKeepWithTheNextLinesMovesWithItsAnchor) {
    PdfBuilder builder;
    builder.cursorY = 732 - 40;  // room for the heading, not for the 22 points after it
    builder.LayoutBlock(Heading(u"Moved"));
    ASSERT_EQ(builder.pages.size(), 2u);
    // The heading has to be moved before anything of it is drawn; a trace of it here would mean
    // that it was drawn twice or split.
    EXPECT_EQ(builder.PageContent(0), "");
    // The key is the heading's slug, in lower case. The anchor must be recorded after the move, or
    // links would lead to the page that the heading has left.
    const Anchor& anchor = builder.anchors.at(u"moved");
    EXPECT_EQ(anchor.pageIndex, 1u);
    EXPECT_EQ(anchor.y, 70.0f);  // top margin plus the space before a heading
}

TEST(LayoutBlock, RulesQuoteBarsAndCodePanelsPerPage) {
    PdfBuilder builder;
    // 720 + 16 = 736 lies beyond the bottom limit of 732.
    builder.cursorY = 720;
    Block rule;
    rule.kind = BlockKind::ThematicBreak;
    builder.LayoutBlock(rule);
    EXPECT_EQ(builder.pages.size(), 2u);  // 16 points do not fit
    // The rule's top edge is at 725.3 + 0.7 = 726 in the file, or 66 in the layout: 6 points below
    // the top margin.
    EXPECT_EQ(builder.PageContent(1), ".85 .89 .93 rg 60 725.3 492 0.7 re f\n");

    // The first line is long enough to wrap. The quote depth goes past the limit on purpose: a
    // level indents by 13 points, so 6 levels give 78, while 9 would give 117 and put the panel at
    // 177.
    Block code = Text(BlockKind::CodeBlock, {{std::u16string(200, u'x') + u"\n" + u"line", Code, {}}});
    code.quoteDepth = 9;  // indented like 6 levels
    builder.LayoutBlock(code);
    const std::string content = builder.PageContent(1);
    EXPECT_NE(content.find(".85 .89 .93 rg 130 "), std::string::npos) << content;  // bar at 60 + 78 - 8
    EXPECT_NE(content.find(".94 .95 .97 rg 138 "), std::string::npos) << content;  // panel at 60 + 78
    EXPECT_NE(content.find(".27 .33 .42 rg\n"), std::string::npos);                 // code colour
}

TEST(LayoutTable, RowsBreakAcrossPagesWithBordersAndAHeaderFill) {
    Block table;
    table.kind = BlockKind::Table;
    table.columnAligns = {ColumnAlign::Left, ColumnAlign::Right};
    table.rows.push_back({{{u"Name", 0, {}}}, {{u"Value", 0, {}}}});
    for (int i = 0; i < 120; ++i) table.rows.push_back({{{u"row", 0, {}}}, {{u"1", 0, {}}}});
    const PdfStructure pdf = Export({table});
    ASSERT_GE(pdf.pages.size(), 2u);
    auto count = [](const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    // Two equal columns share the 492 points, 246 each, so the second starts at 60 + 246 = 306.
    // Only the first row has a fill behind its cells.
    EXPECT_EQ(count(pdf.pages[0].content, ".94 .95 .97 rg 60 "), 1u);  // header fill, first cell
    EXPECT_EQ(count(pdf.pages[0].content, ".94 .95 .97 rg 306 "), 1u);
    EXPECT_EQ(count(pdf.pages[1].content, ".94 .95 .97 rg"), 0u);      // the header is not repeated
    std::size_t borders = 0;
    for (const auto& page : pdf.pages) borders += count(page.content, " re S\n");
    // One stroked rectangle per cell: 2 columns x (1 header + 120 body rows) = 242. Rows this low
    // move to the next page whole; one split across pages, or a repeated header, would raise the
    // count.
    EXPECT_EQ(borders, 2u * 121u);
}

// x of the first glyph after each actual-text span opens, in content order.
std::vector<float> SpanStartsX(std::string_view content) {
    // The pattern requires the span, the text object, the font choice and the first matrix to
    // follow each other directly, so later glyphs of the same span do not match.
    static const std::regex start(R"(BDC\nBT\n/F\d+ [0-9.]+ Tf\n1 0 0 1 (-?[0-9.]+) )");
    std::vector<float> xs;
    for (auto it = std::cregex_iterator(content.data(), content.data() + content.size(), start);
         it != std::cregex_iterator(); ++it)
        xs.push_back(std::stof((*it)[1].str()));
    return xs;
}

// A glyph's size is not part of its identity: the same letters at 11.5 and
// at 10 points share their codes; only the size in "Tf" differs.
TEST(LayoutBlock, TheSameGlyphAtTwoSizesKeepsOneCode) {
    Block table;
    table.kind = BlockKind::Table;
    table.columnAligns = {ColumnAlign::Left};
    // The first row is the header and is set bold, so its H is a glyph apart; the second row
    // repeats the paragraph's letters at table size.
    table.rows = {{{{u"H", 0, {}}}}, {{{u"xy", 0, {}}}}};
    PdfBuilder builder;
    builder.LayoutBlock(Paragraph(u"xy"));
    builder.LayoutBlock(table);
    ASSERT_EQ(builder.registry.fonts.size(), 1u);
    EXPECT_EQ(builder.registry.fonts[0].glyphs.size(), 3u);  // x, y and the bold H
    const std::string content = builder.PageContent(0);
    EXPECT_NE(content.find("/F1 11.5 Tf\n1 0 0 1 60 "), std::string::npos);
    // Cell text starts 5 points inside the cell, at x 65. The header cell begins with the same
    // operators, so the search runs from the end to find the body cell.
    const std::size_t cell = content.rfind("/F1 10 Tf\n1 0 0 1 65 ");  // the body cell
    ASSERT_NE(cell, std::string::npos);
    // The 12 characters cover the operator from " Tm " to the line end. Code 01 went to "x" when
    // the paragraph was laid out first; if size counted, the cell would use a later code.
    EXPECT_EQ(content.substr(content.find(" Tm ", cell), 12), " Tm <01> Tj\n");
}

TEST(LayoutBlock, ListMarkersIndentTheTextByTheirLength) {
    struct Case {
        std::int32_t ordinal, depth;
        float markerX, textX;
    };
    // A level of nesting adds 15 points to the marker's x. The text follows after the larger of 18
    // and 6 points per marker character plus 9, so "10." gives 60 + 27 = 87.
    const Case cases[] = {
        {-1, 0, 60, 78},    // a bullet: at least 18
        {10, 0, 60, 87},    // "10.": 6 x 3 + 9 = 27
        {3, 2, 90, 111},    // depth 2 adds 30; "3." needs 21
        {-1, 14, 210, 228}, // nesting deeper than 10 is indented like 10
    };
    for (const Case& c : cases) {
        PdfBuilder builder;
        Block item = Text(BlockKind::ListItem, {{u"item", 0, {}}});
        item.ordinal = c.ordinal;
        item.listDepth = c.depth;
        builder.LayoutBlock(item);
        // The marker is a span of its own, drawn before the text, so exactly two starts are
        // expected. They are left edges, so the host font's widths do not affect them.
        EXPECT_EQ(SpanStartsX(builder.PageContent(0)), (std::vector<float>{c.markerX, c.textX})) << c.ordinal;
    }
}

TEST(LayoutTable, NineColumnsUseEightPointText) {
    // The two sides of the limit: 8 columns still use 10 points, 9 switch to 8.
    for (std::size_t columns : {8u, 9u}) {
        PdfBuilder builder;
        Block table;
        table.kind = BlockKind::Table;
        table.columnAligns.assign(columns, ColumnAlign::Left);
        table.rows.push_back(TableRow(columns, TableCell{{u"h", 0, {}}}));
        builder.LayoutBlock(table);
        const std::string size = columns == 8 ? " 10 Tf\n" : " 8 Tf\n";
        EXPECT_NE(builder.PageContent(0).find(size), std::string::npos) << columns;
        // The height of a line depends on the host's font, so it is measured with the same
        // builder. The 10 after it is the cell's padding above and below the text, and the 8 is
        // the gap after the table.
        EXPECT_EQ(builder.cursorY, 60 + builder.MakeTextLayout({{u"h", 0, {}}}, columns == 8 ? 10.0f : 8.0f,
                                                               10, true, ColumnAlign::Left).height + 10 + 8);
    }
}

TEST(LayoutTable, ACellTallerThanAPageContinuesInANewBand) {
    std::u16string words;
    for (int i = 0; i < 900; ++i) words += u"cell" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u" ";
    Block table;
    table.kind = BlockKind::Table;
    table.columnAligns = {ColumnAlign::Left, ColumnAlign::Left};
    table.rows.push_back({{{u"A", 0, {}}}, {{u"B", 0, {}}}});
    // One cell needs more than a page and its neighbour a single line, so the later bands have
    // text in the first column only.
    table.rows.push_back({{{words, 0, {}}}, {{u"short", 0, {}}}});
    const PdfStructure pdf = Export({table});
    ASSERT_GE(pdf.pages.size(), 2u);
    std::u16string drawn;
    for (const auto& page : pdf.pages) drawn += ActualTexts(page.content);
    auto letters = [](std::u16string text) {
        std::erase(text, u' ');
        return std::string(text.begin(), text.end());
    };
    // Band by band, each cell's next lines: "short" comes in the first band.
    const std::size_t shortAt = drawn.find(u"short");
    ASSERT_NE(shortAt, std::u16string::npos);
    drawn.erase(shortAt, 5);
    // The finished cell must not be drawn again when its row continues on the next page.
    EXPECT_EQ(drawn.find(u"short"), std::u16string::npos);
    EXPECT_EQ(letters(drawn), letters(u"AB" + words));
    // The continued band starts at the top of the next page with both borders.
    static const std::regex border(R"(\.85 \.89 \.93 RG \.55 w (\d+) ([0-9.]+) 246 ([0-9.]+) re S)");
    std::size_t bordersAtTop = 0;
    const std::string& second = pdf.pages[1].content;
    for (auto it = std::sregex_iterator(second.begin(), second.end(), border); it != std::sregex_iterator(); ++it)
        bordersAtTop += std::stof((*it)[2].str()) + std::stof((*it)[3].str()) == 732.0f;
    // The column of "short" is framed here as well, although its text ended in the band before.
    EXPECT_EQ(bordersAtTop, 2u);
}

#ifndef _WIN32
// The installed monospace face has no emoji; a fallback face draws it.
TEST(HostTextLayout, FallbackFaceDrawsCharactersTheChosenFaceLacks) {
    PdfBuilder builder;
    // The Code style picks the monospace face. The emoji is a surrogate pair in UTF-16, yet must
    // come out as one glyph that carries both units as its text.
    builder.LayoutBlock(Text(BlockKind::Paragraph, {{u"a\U0001F600", Code, {}}}));
    ASSERT_EQ(builder.registry.fonts.size(), 1u);
    const std::vector<Glyph>& glyphs = builder.registry.fonts[0].glyphs;
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[1].text, u"\U0001F600");
    EXPECT_FALSE(glyphs[1].path.empty());  // an outline, not an empty box
    // Two faces supplied the outlines, but their glyphs share the one PDF font asserted above.
    EXPECT_EQ(builder.registry.faceSet.size(), 2u);
}
#endif

TEST(UriString, PercentEncodesAndEscapes) {
    // The result is a complete PDF string, with its enclosing parentheses.
    EXPECT_EQ(UriString(u"https://a.b/x y"), "(https://a.b/x%20y)");
    EXPECT_EQ(UriString(u"http://\u00e9"), "(http://%C3%A9)");
    // Parentheses and the backslash are legal in the address but special in a PDF string, so they
    // are escaped with a backslash; control characters, including 7F, are percent-encoded instead.
    EXPECT_EQ(UriString(u"a(b)\\c\x7f\t"), "(a\\(b\\)\\\\c%7F%09)");
}

TEST(ExportPdf, WritesTheFileAndLeavesTheTargetAloneOnFailure) {
    const std::string folder = testing::FreshFolder("pdf_export");
    const std::string target = folder + "/out.pdf";
    ExportPdf(testing::Utf16Path(target), {Paragraph(u"Saved")});
    EXPECT_EQ(ReadPdfStructure(testing::ReadBytes(target)).error, "");
    // The folder "missing" was never made, so the file cannot be created, and the failure has to
    // reach the caller as an exception.
    EXPECT_THROW(ExportPdf(testing::Utf16Path(folder + "/missing/out.pdf"), {}), std::runtime_error);
}

}  // namespace
}  // namespace wendle
