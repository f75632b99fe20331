// The parser against the slow, direct transcription of its rules, on
// generated inputs dense in syntax and on the real-world corpus.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "markdown/document_invariants.h"
#include "markdown/markdown_parser.h"
#include "tests/fuzz/support/reference_markdown.h"
#include "tests/markdown/model_text.h"
#include "tests/support/test_files.h"
#include "text/utf8.h"

namespace wendle {
namespace {

// Pieces of Markdown syntax, so that random sequences hit the rules' corners
// (unclosed and nested openers, escapes next to delimiters, runs of every
// length, definitions used before and after, quotes and lists mixed).
constexpr std::array<std::u16string_view, 77> kPieces{
    u"*", u"**", u"***", u"****", u"_", u"__", u"___", u"~", u"~~", u"~~~",
    u"`", u"``", u"```", u"[", u"]", u"(", u")", u"![", u"<", u">",
    u"&", u";", u"&amp;", u"&#x41;", u"&copy", u"\\", u"\\\\", u" ", u"  ", u"\t",
    u"\n", u"\n\n", u"a", u"bc", u"x y", u"http://a.b", u"HTTPS://x", u"m@x.y", u"@", u".",
    u":", u"\"", u"'", u"\"t\"", u"|", u"-", u"#", u"# ", u"## x #", u"> ",
    u">> ", u"1. ", u"2) ", u"- ", u"+ ", u"* ", u"  - ", u"    ", u"[ ] ", u"[x] ",
    u"===", u"---", u"\n[r]: /u \"t\"\n", u"\n[R  r]: <a b>\n", u"[r]", u"[r][]", u"][r]", u"](u)",
    u"](<u>)", u"\u00E9", u"\u3000", u"\u00A0", u"|-|:-:|", u"\n```\n", u"<!--", u"-->", u"\n<!-- x -->\n",
};

std::u16string Generate(std::mt19937& random, std::size_t pieces) {
    std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
    std::u16string text;
    for (std::size_t i = 0; i < pieces; ++i) text += kPieces[pick(random)];
    return text;
}

// The parser rescans plainly at first and switches to its indexes once the
// rescans grow; both ways are compared, the indexes forced from the start.
void ExpectSameAsReference(std::u16string_view text) {
    const Document slow = reference::ParseMarkdown(text);
    for (const InlineLookahead lookahead : {InlineLookahead::Adaptive, InlineLookahead::IndexesOnly}) {
        const Document fast = ParseMarkdown(text, lookahead);
        ASSERT_EQ(test::Describe(fast), test::Describe(slow))
            << "input: " << test::Utf8(text)
            << (lookahead == InlineLookahead::Adaptive ? "" : "\nindexes only");
        ASSERT_TRUE(fast == slow) << "input: " << test::Utf8(text);
        ASSERT_EQ(CheckDocumentInvariants(fast), "") << "input: " << test::Utf8(text);
    }
}

TEST(Differential, GeneratedInputs) {
    std::mt19937 random(20261218);
    std::uniform_int_distribution<std::size_t> length(1, 60);
    for (int i = 0; i < 40000; ++i) {
        ExpectSameAsReference(Generate(random, length(random)));
        if (HasFatalFailure()) return;
    }
}

TEST(Differential, LongGeneratedParagraphs) {
    // Long single blocks give the indexes many runs to share.
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        std::u16string text = Generate(random, 400);
        std::erase(text, u'\n');
        ExpectSameAsReference(text);
        if (HasFatalFailure()) return;
    }
}

TEST(Differential, AdversarialShapes) {
    // The shapes the indexes exist for, small enough for the slow side.
    const std::u16string_view units[] = {
        u"*a ", u"_a ", u"~~a ", u"*a **b _c __d ~~e ***f ", u"*a `b` _c ``d`` ", u"[", u"[a](",
        u"[a](b \"c ", u"[a](<b ", u"()", u"<a", u"&", u"\\`` x ", u"[r] [r]: x [", u"a*b_c~~d`e[f]",
    };
    for (const std::u16string_view unit : units) {
        std::u16string text;
        while (text.size() < 3000) text += unit;
        ExpectSameAsReference(text);
        std::u16string nested;
        for (int i = 0; i < 200; ++i) nested += std::u16string(unit) + u"[*";
        for (int i = 0; i < 200; ++i) nested += u"*](u)";
        ExpectSameAsReference(nested);
        if (HasFatalFailure()) return;
    }
}

TEST(Differential, ClosersFarAway) {
    // Closer searches that read far before they find their closer, fail, or
    // meet runs an earlier search of the same view passed.
    const std::u16string_view openers[] = {u"*", u"**", u"_", u"__", u"~~", u"***"};
    const std::u16string_view fillers[] = {u"x *y ", u"_a `b` ", u"~~c ", u"**d* ", u"e f "};
    for (const std::u16string_view opener : openers) {
        for (const std::u16string_view filler : fillers) {
            std::u16string fill;
            while (fill.size() < 1500) fill += filler;
            const std::u16string o(opener);
            ExpectSameAsReference(o + u"a " + fill + u"b" + o + u" " + o + u"c " + fill + o + u"d " + fill);
            ExpectSameAsReference(u"[" + o + u"a " + fill + u"](u) " + fill + u"b" + o);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(Differential, CodeSpansFarApart) {
    // Closing runs that lie more than a thousand units past their openers,
    // among runs of other lengths, escaped ones and emphasis around them.
    const std::u16string_view fillers[] = {u"` x ", u"``` y ", u"\\`` z ", u"*w* "};
    for (const std::u16string_view filler : fillers) {
        std::u16string fill;
        while (fill.size() < 1500) fill += filler;
        ExpectSameAsReference(u"`` a " + fill + u"`` b `` " + fill + u"c ``");
        ExpectSameAsReference(u"*a `` " + fill + u"*`` d* " + fill);
        if (HasFatalFailure()) return;
    }
}

TEST(Differential, CharacterReferenceNearMisses) {
    // A ';' within reach after units that no reference name holds, names at
    // the edge of the reach, and letters that lower-case into ASCII.
    const std::u16string_view cases[] = {
        u"&amp;", u"&am p;", u"&am-p;", u"&#x41;", u"&#x4_1;", u"&#65;", u"&#6 5;", u"&&amp;", u"&;",
        u"&\u212Amp;", u"&\u0130;", u"&amp\u00E9;", u"&ampamp;", u"&#x0000000041;", u"&#x10FFFF;",
        u"&aaaaaaaaaaaaaaa;", u"&aaaaaaaaaaaaaaaa;", u"&&&&&&&&&&&&&&&&;", u"*&amp;*", u"[&copy;](u&amp;v)",
    };
    for (const std::u16string_view text : cases) {
        ExpectSameAsReference(text);
        if (HasFatalFailure()) return;
    }
}

TEST(Differential, LongLabels) {
    // Labels past the short-label limit are looked up by hash: whitespace
    // runs of every kind, letter case, hard breaks, nesting and near misses.
    constexpr std::array<std::u16string_view, 12> kLabelPieces{
        u"word", u"WORD", u" ", u"   ", u"\t", u"\u3000", u"\u00C4", u"\u00E4", u"x", u"[y]", u"\\]", u"  \n",
    };
    std::mt19937 random(99);
    std::uniform_int_distribution<std::size_t> pick(0, kLabelPieces.size() - 1);
    for (int round = 0; round < 200; ++round) {
        std::u16string text;
        std::vector<std::u16string> labels;
        for (int d = 0; d < 3; ++d) {
            std::u16string label;
            while (label.size() < 70) label += kLabelPieces[pick(random)];
            std::erase(label, u'\n');
            labels.push_back(label);
            text += u"[" + label + u"]: /target" + std::u16string(1, static_cast<char16_t>(u'0' + d)) + u"\n";
        }
        text += u"\n";
        for (int use = 0; use < 6; ++use) {
            std::u16string label = labels[static_cast<std::size_t>(use) % labels.size()];
            // Re-render: change case and whitespace runs here and there.
            for (char16_t& unit : label) {
                if (unit == u'w' && (random() & 1) != 0) unit = u'W';
                if (unit == u' ' && (random() & 3) == 0) unit = u'\t';
            }
            if ((random() & 3) == 0) label.insert(0, u"  \n");
            if ((random() & 3) == 0) label += u"\u3000";
            if ((random() & 7) == 0) label.pop_back();
            const std::u16string nest((random() & 3), u'[');
            text += nest + u"[" + label + u"]" + std::u16string(nest.size(), u']') + u" ";
            if ((random() & 1) != 0) text += u"[text][" + label + u"] ";
        }
        ExpectSameAsReference(text);
        if (HasFatalFailure()) return;
    }
}

TEST(Differential, LongLinesAmongShortOnes) {
    // Lines of thousands of units among short ones: the block structure
    // read once for definitions and fences and again for the blocks, with
    // quote markers, definitions after the long lines, and a carriage
    // return that comes only after them.
    std::u16string word;
    while (word.size() < 5000) word += u"w *x* [r] ";
    const std::u16string_view tails[] = {u"", u"\r\n", u"\r", u"\n\r\n"};
    for (const std::u16string_view tail : tails) {
        const std::u16string text = u"> " + word + u"\n> > " + word + u"\nshort\n" + word + u"\n\n- " + word +
                                    u"\n  " + word + u"\n\n[r]: /u\n```\n" + word + u"\n```\n" + word +
                                    std::u16string(tail) + u"last *line*";
        ExpectSameAsReference(text);
        if (HasFatalFailure()) return;
    }
}

TEST(Differential, Corpus) {
    const std::vector<testing::CorpusDocument> documents = testing::CorpusDocuments();
    if (documents.empty()) GTEST_SKIP() << testing::NoCorpusMessage();
    for (const testing::CorpusDocument& document : documents) {
        std::string_view utf8(document.bytes);
        if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
        SCOPED_TRACE(document.name);
        ExpectSameAsReference(DecodeUtf8(utf8));
    }
    EXPECT_GT(documents.size(), 5u);
}

}  // namespace
}  // namespace wendle
