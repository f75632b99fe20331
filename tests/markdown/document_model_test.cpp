/*
 * Checks the helpers that build and read a document's runs and blocks, then the checker of whole
 * documents. The first tests make their runs and blocks by hand, so a failure there points at one
 * helper. The last one starts from parsed Markdown and breaks one thing at a time.
 */
#include "markdown/document_model.h"

#include <gtest/gtest.h>

#include "markdown/document_invariants.h"
#include "markdown/markdown_parser.h"
#include "tests/markdown/model_text.h"

namespace wendle {
namespace {

TEST(AppendRun, MergesOnlyEqualStyleAndLink) {
    InlineRuns runs;
    // Empty text adds no run, so the list stays empty.
    AppendRun(runs, u"", 0, u"");
    EXPECT_TRUE(runs.empty());
    AppendRun(runs, u"a", 0, u"");
    AppendRun(runs, u"b", 0, u"");
    AppendRun(runs, u"c", 0, u"x");
    AppendRun(runs, u"d", 0, u"y");
    AppendRun(runs, u"e", 0, u"y");
    AppendRun(runs, u"f", 0, u"");
    AppendRun(runs, u"g", Bold, u"");
    // "a" and "b" join, as do "d" and "e". "f" differs from "e" only by its link and "g" from "f"
    // only by its style, and either is enough to start a new run.
    EXPECT_EQ(test::Describe(runs), R"~("ab" "c"@x "de"@y "f" "g":B)~");
}

TEST(PlainText, ConcatenatesRuns) {
    const InlineRuns runs{{u"a", Bold, u""}, {u"b\nc", 0, u"u"}};
    EXPECT_EQ(PlainText(runs), u"ab\nc");
    EXPECT_EQ(PlainText({}), u"");
}

TEST(HeadingSlug, Cases) {
    struct Case {
        const char16_t* heading;
        const char16_t* slug;
    };
    const Case cases[] = {
        {u"Hello, World 2!", u"hello-world-2"},
        {u"A  B", u"a--b"},
        {u"Q&A: Tips + Tricks", u"qa-tips--tricks"},
        {u"a\nb", u"a-b"},                               // hard break
        {u" -x_y- ", u"--x_y--"},                        // nothing trimmed or collapsed
        // At 0x80 and above everything is kept, also the ideographic space.
        {u"\u00C4rger \u0394\u0391 \u00A0\u3000", u"\u00E4rger-\u03B4\u03B1-\u00A0\u3000"},
        {u"\u00A9\U0001F600", u"\u00A9\U0001F600"},      // never dropped at 0x80 and above
        {u"\u0130\u212A", u"i\u006B"},                   // simple lower-case mapping
    };
    for (const Case& c : cases) {
        const InlineRuns runs{{c.heading, 0, u""}};
        EXPECT_EQ(test::Utf8(HeadingSlug(runs)), test::Utf8(c.slug)) << test::Utf8(c.heading);
    }
    // Runs are slugged as one text: the space that ends the first becomes the hyphen, and style
    // and link leave no trace.
    const InlineRuns split{{u"Big ", Bold, u""}, {u"Deal", 0, u"#x"}};
    EXPECT_EQ(HeadingSlug(split), u"big-deal");
}

TEST(ListMarkerText, TaskThenNumberThenBullet) {
    Block block;
    block.kind = BlockKind::ListItem;
    block.ordinal = 3;
    // The ordinal stays 3 here, which shows that a task box wins over a number.
    block.task = 0;
    EXPECT_EQ(ListMarkerText(block), u"\u2610");
    block.task = 1;
    EXPECT_EQ(ListMarkerText(block), u"\u2611");
    block.task = -1;
    EXPECT_EQ(ListMarkerText(block), u"3.");
    // Zero is a real ordinal; only -1 means unnumbered.
    block.ordinal = 0;
    EXPECT_EQ(ListMarkerText(block), u"0.");
    block.ordinal = -1;
    for (int depth : {0, 1, 2, 3}) {
        block.listDepth = depth;
        EXPECT_EQ(ListMarkerText(block), depth % 2 ? u"\u25E6" : u"\u2022") << depth;
    }
}

TEST(DocumentInvariants, ReportsEachKindOfFault) {
    // Each call parses afresh, so changes never add up. The blocks are d[0] heading, d[1] code,
    // d[2] list item and d[3] table; an empty string means no fault.
    const auto fault = [](auto change) {
        Document document = ParseMarkdown(u"# h\n\n```\nx\n```\n\n- a\n\n|a|b|\n|-|-|\n|1|2|\n");
        EXPECT_EQ(CheckDocumentInvariants(document), "");
        change(document);
        return CheckDocumentInvariants(document);
    };
    EXPECT_NE(fault([](Document& d) { d[0].level = 7; }), "");
    EXPECT_NE(fault([](Document& d) { d[1].inlines.push_back(d[1].inlines[0]); }), "");
    EXPECT_NE(fault([](Document& d) { d[2].inlines.push_back(InlineRun{u"", 0, u""}); }), "");
    // Two neighbours of equal style and link, which AppendRun would have merged.
    EXPECT_NE(fault([](Document& d) { d[2].inlines.push_back(d[2].inlines[0]); }), "");
    EXPECT_NE(fault([](Document& d) { d[0].task = 0; }), "");
    // A body row may be shorter than the header row, but not longer, and the header itself must
    // keep its cells.
    EXPECT_EQ(fault([](Document& d) { d[3].rows[1].pop_back(); }), "");
    EXPECT_NE(fault([](Document& d) { d[3].rows[0].pop_back(); }), "");
    EXPECT_NE(fault([](Document& d) { d[3].rows[1].push_back({}); }), "");
    EXPECT_NE(fault([](Document& d) { d[3].columnAligns.assign(41, ColumnAlign::Left); }), "");
    EXPECT_NE(fault([](Document& d) { d[3].rows.clear(); }), "");
}

}  // namespace
}  // namespace wendle
