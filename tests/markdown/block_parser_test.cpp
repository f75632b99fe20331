/*
 * Pins down how Markdown text becomes blocks by parsing small inputs and comparing a
 * one-line-per-block description with the expected text. Most tests are tables of input and
 * expectation handed to one shared checker, which also requires the parsed document to pass the
 * invariant check. The plain-text test instead compares a paragraph's runs with what the inline
 * parser gives when called directly. The last two tests call the table row helpers themselves,
 * where cell counts are easier to see than in a whole document.
 */
#include "markdown/markdown_parser.h"

#include <gtest/gtest.h>

#include "markdown/block_rules.h"
#include "markdown/document_invariants.h"
#include "markdown/inline_parser.h"
#include "markdown/link_references.h"
#include "markdown/markdown_text.h"
#include "tests/markdown/model_text.h"

namespace wendle {
namespace {

struct BlockCase {
    const char16_t* markdown;
    const char* blocks;  // test::Describe of the document, one block per line
};

// Taking the array by reference lets N be deduced, so a row can be added without keeping a count.
// The checks are EXPECT, not ASSERT, so one failing row does not hide the rows after it; each
// message carries the input because the line number is the same for all rows.
template <std::size_t N>
void ExpectAll(const BlockCase (&cases)[N]) {
    for (const BlockCase& c : cases) {
        const Document document = ParseMarkdown(c.markdown);
        EXPECT_EQ(test::Describe(document), c.blocks) << "input: " << test::Utf8(c.markdown);
        EXPECT_EQ(CheckDocumentInvariants(document), "") << "input: " << test::Utf8(c.markdown);
    }
}

TEST(BlockParser, EmptyAndBlank) {
    // A carriage return with a line feed is one line end, and so is a lone carriage return. Were
    // the pair counted as two, a blank line would split "a" from "b" in the last row.
    const BlockCase cases[] = {
        {u"", ""},
        {u"\n\n  \n\t\n", ""},
        {u"a\r\nb\rc", R"~(P {"a b c"})~"},
    };
    ExpectAll(cases);
}

TEST(BlockParser, Headings) {
    // A closing run of # is dropped only after a space, so "# Title#" keeps its mark. In "### ###"
    // the second run is the closing one, which leaves an empty heading.
    const BlockCase cases[] = {
        {u"# Title #", R"~(H1 {"Title"})~"},
        {u"# Title#", R"~(H1 {"Title#"})~"},
        {u"#Title", R"~(P {"#Title"})~"},
        {u"####### x", R"~(P {"####### x"})~"},
        {u"#", "H1 {}"},
        {u"### ###", "H3 {}"},
        {u"## *a* ##  ", R"~(H2 {"a":I})~"},
        {u"   # a", R"~(H1 {"a"})~"},
        {u"    # a", R"~(CODE {"# a":C})~"},
        {u"Text\n===", R"~(H1 {"Text"})~"},
        {u"Text\n---", R"~(H2 {"Text"})~"},
        {u"Text\n***", "P {\"Text\"}\nHR"},
        {u"a\nb\n= =", R"~(P {"a b = ="})~"},   // inner spaces: not an underline
        {u"Text\n  ===  ", R"~(H1 {"Text"})~"},
    };
    ExpectAll(cases);
}

TEST(BlockParser, ThematicBreaksAndParagraphs) {
    // The fence in "a\n```\nx" is never closed, so its code runs to the end of the text.
    const BlockCase cases[] = {
        {u"- - -\n* * *\n___", "HR\nHR\nHR"},
        {u"--", R"~(P {"--"})~"},
        {u"a\n  b\n\tc", R"~(P {"a b c"})~"},          // indented lines continue
        {u"a  \nb", R"~(P {"a\nb"})~"},               // two spaces: hard break
        {u"a\\\nb", R"~(P {"a\nb"})~"},                // backslash: hard break
        {u"a\\\\\nb", R"~(P {"a\ b"})~"},             // escaped backslash: soft
        {u"a \nb", R"~(P {"a b"})~"},
        {u"a\nb  ", R"~(P {"a b"})~"},                 // last line: trimmed
        {u"a\nb\\", R"~(P {"a b\"})~"},               // last line: literal backslash
        {u"a\n# b", "P {\"a\"}\nH1 {\"b\"}"},
        {u"a\n```\nx", "P {\"a\"}\nCODE {\"x\":C}"},
        {u"a\n1) b", "P {\"a\"}\nLI d0 o1 {\"b\"}"}, // any list item interrupts
    };
    ExpectAll(cases);
}

TEST(BlockParser, Lists) {
    // The first item sets the number and later ones count up whatever they say: 3, 1, 9 become 3,
    // 4, 5. Changing the delimiter from . to ) starts a new list. Depth grows one level at a time,
    // so the item indented by six spaces under a d1 item is d2, not d3. Nine digits still make a
    // marker; ten make text.
    const BlockCase cases[] = {
        {u"3. a\n1. b\n9. c", "LI d0 o3 {\"a\"}\nLI d0 o4 {\"b\"}\nLI d0 o5 {\"c\"}"},
        {u"1. a\n1) b", "LI d0 o1 {\"a\"}\nLI d0 o1 {\"b\"}"},
        {u"- a\n  - b\n    - c\n- d",
         "LI d0 {\"a\"}\nLI d1 {\"b\"}\nLI d2 {\"c\"}\nLI d0 {\"d\"}"},
        {u"- a\n+ b", "LI d0 {\"a\"}\nLI d0 {\"b\"}"},
        {u"    - a", R"~(CODE {"- a":C})~"},             // no list open: code
        {u"1. a\n\n2. b", "LI d0 o1 {\"a\"}\nLI d0 o2 {\"b\"}"},
        {u"1. a\n\npara\n\n2. b", "LI d0 o1 {\"a\"}\nP {\"para\"}\nLI d0 o2 {\"b\"}"},
        {u"1. a\n\npara\n\n1. b", "LI d0 o1 {\"a\"}\nP {\"para\"}\nLI d0 o1 {\"b\"}"},  // restarted
        {u"1. a\n\n    code\n1. b", "LI d0 o1 {\"a\"}\nCODE {\"code\":C}\nLI d0 o1 {\"b\"}"},
        {u"- a\n\n      code", "LI d0 {\"a\"}\nCODE {\"  code\":C}"},
        {u"- a\n      more", R"~(LI d0 {"a more"})~"},
        {u"- a\n  more\nlazy", "LI d0 {\"a more\"}\nP {\"lazy\"}"},
        {u"- a\n- b\n  - c\n      - d",
         "LI d0 {\"a\"}\nLI d0 {\"b\"}\nLI d1 {\"c\"}\nLI d2 {\"d\"}"},
        {u"- [x] done\n- [ ] todo\n- [X]", "LI d0 t1 {\"done\"}\nLI d0 t0 {\"todo\"}\nLI d0 t1 {}"},
        {u"- [x]done", R"~(LI d0 {"[x]done"})~"},
        {u"- [ ]", "LI d0 t0 {}"},
        {u"1. [ ] box", "LI d0 o1 t0 {\"box\"}"},
        {u"-a\n1.a\n1234567890. a", R"~(P {"-a 1.a 1234567890. a"})~"},
        {u"123456789. a", "LI d0 o123456789 {\"a\"}"},
        {u"-", "LI d0 {}"},
        {u"- a\n> - b\n- c", "LI d0 {\"a\"}\n>1 LI d0 {\"b\"}\nLI d0 {\"c\"}"},
    };
    ExpectAll(cases);
}

// A paragraph of nothing but HTML comments shows nothing; any other text
// keeps the comment literal, as all raw HTML stays.
TEST(BlockParser, CommentParagraphs) {
    // The expectation that spans two source lines holds a real line feed, so its second line must
    // stay at the left margin. An underline is applied before comments are hidden, so "<!-- a
    // -->\n---" shows as a heading. A definition between two comments is taken out and still
    // resolves, and the comments around it stay hidden.
    const BlockCase cases[] = {
        {u"<!-- lint disable -->", ""},
        {u"## `x`\n<!-- YAML\nadded: v8.2.0\n-->\n\nText", "H2 {\"x\":C}\nP {\"Text\"}"},
        {u"<!-- a --> <!-- b -->  \n\t<!-- c --><!-- d -->\n<!-->\n<!--->", ""},
        {u"<!-- a -- b --->", ""},
        {u"> <!-- a -->\n\n>> <!-- b -->", ""},
        {u"<!-- a\n\n-->", R"~(P {"<!-- a"}
P {"-->"})~"},                                          // a blank line ends the paragraph first
        {u"Text <!-- a -->", R"~(P {"Text <!-- a -->"})~"},
        {u"<!-- a --> text", R"~(P {"<!-- a --> text"})~"},
        {u"<!-- a --\n", R"~(P {"<!-- a --"})~"},
        {u"<!-- a -->x<!-- b -->", R"~(P {"<!-- a -->x<!-- b -->"})~"},
        {u"<!-->x", R"~(P {"<!-->x"})~"},
        {u"<div>a</div>", R"~(P {"<div>a</div>"})~"},
        {u"- <!-- a -->", R"~(LI d0 {"<!-- a -->"})~"},
        {u"# <!-- a -->", R"~(H1 {"<!-- a -->"})~"},
        {u"<!-- a -->\n---", R"~(H2 {"<!-- a -->"})~"},
        {u"`<!-- a -->`", R"~(P {"<!-- a -->":C})~"},
        // Unseen, it still ends the list before it, as any paragraph does.
        {u"1. a\n\n<!-- -->\n\n1. b", "LI d0 o1 {\"a\"}\nLI d0 o1 {\"b\"}"},
        {u"<!-- a -->\n[r]: /u\n<!-- b -->\n\n[r]", R"~(P {"r"@/u})~"},
        {u"<!-- a -->\n[r]\n\n[r]: /u", R"~(P {"<!-- a --> " "r"@/u})~"},
    };
    ExpectAll(cases);
}

TEST(BlockParser, Quotes) {
    // The number after > is the quote depth. A line without the marker leaves the quote, ending
    // its paragraph or open fence. In ">     code" the marker takes one of the five spaces, and
    // the other four make indented code.
    const BlockCase cases[] = {
        {u"> quote\ncontinued", ">1 P {\"quote\"}\nP {\"continued\"}"},
        {u"> a\n>\n> b", ">1 P {\"a\"}\n>1 P {\"b\"}"},
        {u"> > a\n>>b", R"~(>2 P {"a b"})~"},
        {u"    > a", R"~(CODE {"> a":C})~"},
        {u">     code", R"~(>1 CODE {"code":C})~"},
        {u"> ```\n> x\ny", ">1 CODE {\"x\":C}\nP {\"y\"}"},
        {u"> # h", R"~(>1 H1 {"h"})~"},
    };
    ExpectAll(cases);
}

TEST(BlockParser, Code) {
    // A closing fence may be longer than the opening one but may not have text after it. The
    // opening fence's indent is removed from each content line as far as present: with two spaces,
    // "    a" keeps two and " b" keeps none. Two blank lines in a fence give one line feed, since
    // it only joins lines.
    const BlockCase cases[] = {
        {u"```\na\n````", R"~(CODE {"a":C})~"},
        {u"```\na\n```x\nb", R"~(CODE {"a\n```x\nb":C})~"},
        {u"```js\n```", R"~(CODE {"":C})~"},
        {u"  ```\n    a\n b\n```", R"~(CODE {"  a\nb":C})~"},
        {u"~~~\n```\n~~~", R"~(CODE {"```":C})~"},
        {u"```\n\n\n```", R"~(CODE {"\n":C})~"},
        {u"    a\n\n    b", "CODE {\"a\":C}\nCODE {\"b\":C}"},
        {u"    a\n        b\n\tc", R"~(CODE {"a\n    b\nc":C})~"},
        {u"```\n[id]: /u\n```\n[id]", "CODE {\"[id]: /u\":C}\nP {\"[id]\"}"},
    };
    ExpectAll(cases);
}

TEST(BlockParser, Tables) {
    // The letters after TABLE are the column alignments. The header must have as many cells as the
    // delimiter row, or no table forms. Later rows may be shorter, and surplus cells are dropped:
    // |1|2|3| under two columns keeps 1 and 2. An escaped pipe loses its backslash in plain text
    // but keeps it in a code span. A definition line ends the table, so |c| becomes a paragraph.
    const BlockCase cases[] = {
        {u"| a | b |\n|---|:-:|\n| 1 |", R"~(TABLE LC {"a"|"b"} {"1"})~"},
        {u"a | b\n--- | ---", R"~(TABLE LL {"a"|"b"})~"},
        {u"a | b\n---", R"~(H2 {"a | b"})~"},
        {u"| a | b | c |\n|---|---|", R"~(P {"| a | b | c | |---|---|"})~"},
        {u"|a|b|\n|:--|--:|\n|1|2|3|\n\nafter", "TABLE LR {\"a\"|\"b\"} {\"1\"|\"2\"}\nP {\"after\"}"},
        {u"|a\\|b|c|\n|-|-|\n|*x*|`y\\|`|", R"~(TABLE LL {"a|b"|"c"} {"x":I|"y\|":C})~"},
        {u"|a|\n|-|\nno pipe", "TABLE L {\"a\"}\nP {\"no pipe\"}"},
        {u"|a|\n|:-:|\n|b|\n[r]: /u\n|c|", "TABLE C {\"a\"} {\"b\"}\nP {\"|c|\"}"},
        {u"a|\n-|\n", R"~(TABLE L {"a"})~"},
        {u"|a|\n|::|", R"~(P {"|a| |::|"})~"},
    };
    ExpectAll(cases);
}

TEST(BlockParser, ReferenceDefinitions) {
    // Labels match without regard to case, and the first definition of a label wins. A definition
    // also splits a paragraph, as "a" and "b" show. An empty target <> still counts as a
    // definition, so the brackets go but no link remains.
    const BlockCase cases[] = {
        {u"[x]\n\n[X]: /url \"title\"", R"~(P {"x"@/url})~"},
        {u"a\n[id]: /url\nb\n\n[id]", "P {\"a\"}\nP {\"b\"}\nP {\"id\"@/url}"},
        {u"[id]: /url \"title\n[id]", R"~(P {"[id]: /url "title [id]"})~"},
        {u"[a]: /one\n[A]: /two\n[a]", R"~(P {"a"@/one})~"},
        {u"[a]: <b c>\n[a]", R"~(P {"a"@b c})~"},
        {u"[a]: <>\n[a]", R"~(P {"a"})~"},
        {u"[]: /u\n[b]:", R"~(P {"[]: /u [b]:"})~"},
        {u"[a]: (x)\n[a]", R"~(P {"a"@(x)})~"},
        {u"[a]: /u 'x'\n[b]: /v (y)\n[a][b]", R"~(P {"a"@/v})~"},
        {u"[a]: /u\\_v&amp;w\n[a]", R"~(P {"a"@/u_v&w})~"},
        {u"    [a]: /u\n[a]", "CODE {\"[a]: /u\":C}\nP {\"[a]\"}"},
        {u"> [q]: /q\n[q]", R"~(P {"q"@/q})~"},
    };
    ExpectAll(cases);
}

// Short texts of letters, digits and spaces skip the inline parser; they and
// their near misses give what it gives.
TEST(BlockParser, PlainTextIsWhatTheInlineParserGives) {
    // Plain texts of 64 and 65 units differ in length alone, and a third puts markup right after
    // the 64th unit.
    const std::u16string sixtyFour(64, u'x');
    const std::u16string cases[] = {
        u"a", u"Word words 123", u"a  b", u"a \tb", sixtyFour, sixtyFour + u"x", sixtyFour + u"*y*",
        u"a *b* c", u"_a_", u"www.x.y", u"a.b", u"http x", u"http://x", u"m@x.y", u"a&amp;b", u"\u00E9t\u00E9",
        u"x\\", u"[a]", u"`a`", u"a~~b~~", u"# a", u"- a", u" a  b  ",
    };
    // No case defines a reference, so an empty set matches what the whole-document parse has to
    // work with.
    const LinkReferences none;
    for (const std::u16string& text : cases) {
        const Document document = ParseMarkdown(text);
        // This must stop the test on failure, because the first block is read right after it.
        ASSERT_EQ(document.size(), 1u) << test::Utf8(text);
        InlineRuns expected;
        ParseInlines(expected, TrimSpacesAndTabs(text), none);
        // "# a" and "- a" become a heading and a list item, whose markers the direct inline parse
        // would keep as text, so only their block count is checked.
        if (document[0].kind == BlockKind::Paragraph) {
            EXPECT_EQ(test::Describe(document[0].inlines), test::Describe(expected)) << test::Utf8(text);
        }
    }
}

TEST(BlockRules, SplitTableRow) {
    struct Case {
        const char16_t* row;
        std::size_t cells;
    };
    // Outer pipes add no cells, so "|a|b|" has two, yet an empty row still has one. In "|a|b\|"
    // the last pipe is escaped and belongs to the second cell; in "a\\|b" the backslash is itself
    // escaped, so the pipe splits.
    const Case cases[] = {
        {u"|", 1}, {u"", 1}, {u"a|b", 2}, {u"|a|b|", 2}, {u"|a|b\\|", 2}, {u"a||b", 3}, {u"a\\\\|b", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitTableRow(c.row).size(), c.cells) << test::Utf8(c.row);
}

TEST(BlockRules, DelimiterRowLimit) {
    std::u16string forty;
    std::u16string fortyOne = u"-";
    // The first string ends up with 40 cells closed by a trailing pipe. The second starts with one
    // cell and gains 39 here, skipping the first pass; the append after the loop makes the 41st.
    for (int i = 0; i < 40; ++i) {
        forty += u"-|";
        if (i > 0) fortyOne += u"|-";
    }
    fortyOne += u"|-";
    EXPECT_EQ(ParseDelimiterRow(forty).size(), 40U);
    // A row over the limit gives an empty result rather than its first 40 columns.
    EXPECT_TRUE(ParseDelimiterRow(fortyOne).empty());
}

}  // namespace
}  // namespace wendle
