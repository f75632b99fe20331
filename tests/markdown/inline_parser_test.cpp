#include "markdown/inline_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "markdown/link_targets.h"
#include "tests/markdown/model_text.h"

namespace wendle {
namespace {

struct InlineCase {
    const char16_t* text;
    const char* runs;
};

std::string Runs(std::u16string_view text, InlineLookahead lookahead = InlineLookahead::Adaptive) {
    LinkReferences references;
    references.Add(u"ref", u"/ref-target");
    references.Add(u"foo bar", u"/foo-bar");
    references.Add(u"empty", u"");
    references.Finish();
    InlineRuns runs;
    ParseInlines(runs, text, references, 0, {}, 0, lookahead);
    return test::Describe(runs);
}


// Each case with plain rescans and with the indexes from the start.
template <std::size_t N>
void ExpectAll(const InlineCase (&cases)[N]) {
    for (const InlineLookahead lookahead : {InlineLookahead::Adaptive, InlineLookahead::IndexesOnly}) {
        for (const InlineCase& c : cases) {
            EXPECT_EQ(Runs(c.text, lookahead), c.runs)
                << "input: " << test::Utf8(c.text) << (lookahead == InlineLookahead::Adaptive ? "" : ", indexes only");
        }
    }
}

TEST(InlineParser, Emphasis) {
    const InlineCase cases[] = {
        {u"**bold** and *it*", R"~("bold":B " and " "it":I)~"},
        {u"***both***", R"~("both":BI)~"},
        {u"*foo **bar***", R"~("foo ":I "bar":BI)~"},
        {u"**foo***", R"~("foo":B "*")~"},
        {u"***foo* bar**", R"~("***foo* bar**")~"},  // no run of three closes
        {u"* not emphasis*", R"~("* not emphasis*")~"},
        {u"*a *b*", R"~("a *b":I)~"},
        {u"snake_case_name", R"~("snake_case_name")~"},
        {u"_under_ __strong__", R"~("under":I " " "strong":B)~"},
        {u"_a_b", R"~("_a_b")~"},                     // closer followed by a letter
        {u"caf\u00E9_x_", R"~("caf\u00E9_x_")~"},   // non-ASCII letter before the opener
        {u"~~gone~~", R"~("gone":S)~"},
        {u"~one~ ~~~three~~~", R"~("~one~ ~~~three~~~")~"},
        {u"~~a~~~", R"~("a":S "~")~"},
        {u"****a****", R"~("****a****")~"},          // runs longer than three never open
        {u"*a", R"~("*a")~"},
        {u"a*", R"~("a*")~"},
        {u"*a\u3000*", R"~("*a\u3000*")~"},           // ideographic space before the closer
        {u"**a *b* c**", R"~("a ":B "b":BI " c":B)~"},
        {u"*a **b** c*", R"~("a ":I "b":BI " c":I)~"},
        {u"*[x*](u)", R"~("[x":I "](u)")~"},        // closers inside brackets count
        // A search that failed in the whole text says nothing about the link
        // text, where the code span no longer closes and "r*" does.
        {u"*a [ *p *q `r*](u) s` *", R"~("*a " " "@u "p *q `r":I@u " s` *")~"},
    };
    ExpectAll(cases);
}

TEST(InlineParser, CodeSpans) {
    const InlineCase cases[] = {
        {u"x `a` y", R"~("x " "a":C " y")~"},
        {u"x `` a ` b `` y", R"~("x " "a ` b":C " y")~"},
        {u"a ` b", R"~("a ` b")~"},
        {u"`` x ` y", R"~("`` x ` y")~"},           // no run of the same length
        {u"`a\nb`", R"~("a b":C)~"},                 // a hard break inside becomes a space
        {u"`  `", R"~("  ":C)~"},                    // all spaces: nothing stripped
        {u"` a`", R"~(" a":C)~"},
        {u"*code `x*` y*", R"~("code ":I "x*":IC " y":I)~"},
        {u"\\`a`", R"~("`a`")~"},                    // escaped opener
        {u"`a\\`", R"~("a\":C)~"},                  // no escapes inside code
        {u"``a`b``", R"~("a`b":C)~"},
    };
    ExpectAll(cases);
}

// After an opener that finds no closer in a long stretch, the index of runs
// answers the later openers: the same spans as the plain search finds.
TEST(InlineParser, CodeSpansAfterALongUnclosedOpener) {
    const std::u16string stretch(2000, u'x');
    const std::string plain(2000, 'x');
    // No other run of five backticks: the first opener stays literal.
    EXPECT_EQ(Runs(u"`````" + stretch + u" `a` ```b``` \\`c` ``"),
              "\"`````" + plain + " \" \"a\":C \" \" \"b\":C \" `c` ``\"");
    EXPECT_EQ(Runs(u"`````" + stretch + u"```` ``x`` ````"), "\"`````" + plain + "\" \"``x``\":C");
}

TEST(InlineParser, Links) {
    const InlineCase cases[] = {
        {u"[text](/docs/page.md \"Title\")", R"~("text"@/docs/page.md)~"},
        {u"[text](<a b>)", R"~("text"@a b)~"},
        {u"[t](u 'x')", R"~("t"@u)~"},
        {u"[t](u (x))", R"~("t"@u)~"},
        {u"[t](u \"x)y\")", R"~("t"@u)~"},
        {u"[t](u \"x)", R"~("[t](u "x)")~"},         // unclosed title: literal
        {u"[t](u x)", R"~("[t](u x)")~"},
        {u"[t](  )", R"~("t")~"},                     // empty destination: not linked
        {u"[a]()", R"~("a")~"},
        {u"[a [b](u) c]()", R"~("a " "b"@u " c")~"},  // text of an unlinked link may link
        {u"[t](a(b)c)", R"~("t"@a(b)c)~"},
        {u"[t](a(b)", R"~("[t](a(b)")~"},
        {u"[t](a\\)b)", R"~("t"@a)b)~"},
        {u"[t](a&amp;b)", R"~("t"@a&b)~"},
        {u"[text][ref] [Ref][] [REF]", R"~("text"@/ref-target " " "Ref"@/ref-target " " "REF"@/ref-target)~"},
        {u"[Foo \t  BAR]", R"~("Foo \u0009  BAR"@/foo-bar)~"},
        {u"[nope] [x][nope]", R"~("[nope] [x][nope]")~"},
        {u"[text] (dest)", R"~("[text] (dest)")~"},
        {u"[ref] (dest)", R"~("ref"@/ref-target " (dest)")~"},
        {u"[ref][", R"~("ref"@/ref-target "[")~"},
        {u"[empty]", R"~("empty")~"},
        {u"![](pic.png) ![alt](pic.png)", R"~("Image"@pic.png " " "alt"@pic.png)~"},
        {u"![x]", R"~("![x]")~"},
        {u"[a [b] c](u)", R"~("a [b] c"@u)~"},
        {u"[outer [inner](u2)](u1)", R"~("outer [inner](u2)"@u1)~"},
        // Inside a link an image is its alt text, styled and linked as the link's text.
        {u"[![Build status](https://ci.example/badge.svg)](https://ci.example/)",
         R"~("Build status"@https://ci.example/)~"},
        {u"[![](b.svg)](u) [![a](b.svg \"t\")][ref]", R"~("Image"@u " " "a"@/ref-target)~"},
        {u"**[see ![*alt*](b.svg) here](u)**", R"~("see ":B@u "alt":BI@u " here":B@u)~"},
        {u"[![a][ref]](u) [![a]()](u) [![a ![b](c)](d)](u)", R"~("a"@u " " "a"@u " " "a b"@u)~"},
        {u"[![a](b) [c](d) <http://x> ![nope]](u)", R"~("a [c](d) <http://x> ![nope]"@u)~"},
        {u"[![a](b)]() ![[a](b)](c)", R"~("a"@b " " "[a](b)"@c)~"},
        {u"[*a* `b`](u)", R"~("a":I@u " "@u "b":C@u)~"},
        {u"[a](u)[b](u)", R"~("ab"@u)~"},             // equal links merge
        {u"[a](u)[b](v)b", R"~("a"@u "b"@v "b")~"},
        {u"[a\\]b](u)", R"~("a]b"@u)~"},
        {u"[a](u", R"~("[a](u")~"},
        {u"[t](a\u3000b)", R"~("[t](a\u3000b)")~"},    // ideographic space ends the destination
        {u"[t](a(b)\u3000)", R"~("[t](a(b)\u3000)")~"},
        {u"[t](\u4E2D)\u6587\u5B57", R"~("t"@\u4E2D "\u6587\u5B57")~"},
    };
    ExpectAll(cases);
}

// Literal text is passed over in blocks: each opener, after plain text of
// every length up to two blocks, opens as it does alone. Plain text here is
// dots, after which '_' may open too; what decodes to plain text joins them.
TEST(InlineParser, OpenersAfterPlainTextOfEveryLength) {
    struct OpenerCase {
        const char16_t* text;
        const char* runs;  // after the dots' run
        bool joinsPlainText;
    };
    const OpenerCase cases[] = {
        {u"*a*", R"~("a":I)~", false},
        {u"_a_", R"~("a":I)~", false},
        {u"~~a~~", R"~("a":S)~", false},
        {u"`a`", R"~("a":C)~", false},
        {u"[a](u)", R"~("a"@u)~", false},
        {u"![a](u)", R"~("a"@u)~", false},
        {u"<http://u>", R"~("http://u"@http://u)~", false},
        {u"&amp;", "&", true},
        {u"\\*", "*", true},
    };
    for (std::size_t length = 0; length <= 17; ++length) {
        const std::string dots(length, '.');
        for (const OpenerCase& c : cases) {
            const std::string expected = c.joinsPlainText ? "\"" + dots + c.runs + "\""
                                         : length == 0    ? std::string(c.runs)
                                                          : "\"" + dots + "\" " + c.runs;
            EXPECT_EQ(Runs(std::u16string(length, u'.') + c.text), expected)
                << test::Utf8(c.text) << " after " << length;
        }
    }
}

// A destination's plain characters are passed over in blocks too: what ends
// or changes it, after a plain stretch of every length up to two blocks.
TEST(InlineParser, DestinationStopsAfterPlainTextOfEveryLength) {
    struct DestinationCase {
        const char16_t* rest;  // after the stretch
        const char* target;    // after the stretch, or nullptr: not a link
    };
    const DestinationCase cases[] = {
        {u")", ""},
        {u"\\))", ")"},
        {u"(b))", "(b)"},
        {u"\u00E9)", "\\u00E9"},
        {u" \"t\")", ""},
        {u"\u3000)", nullptr},
        {u"(b", nullptr},
    };
    for (std::size_t length = 1; length <= 17; ++length) {
        const std::string stretch(length, 'u');
        for (const DestinationCase& c : cases) {
            const std::u16string text = u"[t](" + std::u16string(length, u'u') + c.rest;
            const std::string expected =
                c.target != nullptr ? "\"t\"@" + stretch + c.target : "\"" + test::Utf8(text) + "\"";
            EXPECT_EQ(Runs(text), expected) << test::Utf8(text);
        }
    }
}

TEST(InlineParser, AutolinksEscapesAndReferences) {
    const InlineCase cases[] = {
        {u"<HTTPS://Example.com/A>", R"~("HTTPS://Example.com/A"@HTTPS://Example.com/A)~"},
        {u"<me@example.com>", R"~("me@example.com"@mailto:me@example.com)~"},
        {u"<mailto:me@x.org>", R"~("mailto:me@x.org"@mailto:me@x.org)~"},
        {u"<a b> <br> <x:y@z.c> <>", R"~("<a b> <br> <x:y@z.c> <>")~"},
        {u"[<http://x.y>](u)", R"~("<http://x.y>"@u)~"},  // no autolink inside a link
        {u"<<http://a>", R"~("<" "http://a"@http://a)~"},
        {u"&amp; &#65; &#x1F600; &copy;", R"~("& A \uD83D\uDE00 \u00A9")~"},
        {u"&nosuch; &#xZZ; &AMP; & &", R"~("&nosuch; &#xZZ; &AMP; & &")~"},
        {u"&#0; &#xD800;", R"~("\uFFFD \uFFFD")~"},
        {u"&aaaaaaaaaaaaaaaa;", R"~("&aaaaaaaaaaaaaaaa;")~"},  // name too long
        {u"\\*not\\*", R"~("*not*")~"},
        {u"\\a \\\\ \\", R"~("\a \ \")~"},
        {u"a\nb", R"~("a\nb")~"},
    };
    ExpectAll(cases);
}

TEST(InlineParser, DepthLimit) {
    // Links with an empty destination may nest; below 16 levels the rest of
    // the text is appended unparsed.
    std::u16string text;
    for (int i = 0; i < 20; ++i) text += u"[";
    text += u"*x*";
    for (int i = 0; i < 20; ++i) text += u"]()";
    LinkReferences references;
    InlineRuns runs;
    ParseInlines(runs, text, references);
    EXPECT_EQ(test::Describe(runs), R"~("[[[[*x*]()]()]()]()")~");
}

TEST(InlineParser, StyleAndLinkFromTheCaller) {
    LinkReferences references;
    InlineRuns runs;
    ParseInlines(runs, u"a *b* [c](d)", references, Bold, u"outer", 0);
    EXPECT_EQ(test::Describe(runs), R"~("a ":B@outer "b":BI@outer " [c](d)":B@outer)~");
}

}  // namespace
}  // namespace wendle
