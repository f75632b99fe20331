/*
 * Pins how text and link targets are escaped, how styled runs become RTF groups and fields, and
 * when repeated link targets are refused. A table fixes short escapes by hand, and the long-text
 * test takes the escape of a single unit as its reference, so it leans on that table. A
 * LinkRepeatBudget carries its count from call to call, so the order of calls and the use of a
 * fresh budget matter in the last two tests.
 */
#include "reading/rtf_runs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace wendle {
namespace {

struct EscapeCase {
    const char* what;
    std::u16string_view text;
    // True for a link target inside the quotes of a HYPERLINK instruction, where a bare quote
    // would end the target; it becomes %22 there and stays as it is in text.
    bool fieldInstruction;
    std::string_view expected;
};

using namespace std::string_view_literals;

const EscapeCase EscapeCases[] = {
    {"empty text", u"", false, ""},
    {"plain ASCII, quotes and percent stay", u"Hi \"50%\"", false, "Hi \"50%\""},
    {"RTF specials get a backslash", u"a\\b{c}d", false, "a\\\\b\\{c\\}d"},
    {"line feed is a line break", u"a\nb", false, "a\\line b"},
    {"tab is a tab", u"a\tb", false, "a\\tab b"},
    {"carriage return is escaped as a number", u"\r", false, "\\u13?"},
    {"other control characters and NUL", u"\x01\0\x1F"sv, false, "\\u1?\\u0?\\u31?"},
    {"DEL", u"\x7F", false, "\\u127?"},
    {"Latin-1 letter", u"\u00E9", false, "\\u233?"},
    {"bullet", u"\u2022", false, "\\u8226?"},
    {"units from 0x8000 are negative", u"\uFFFD\u8000", false, "\\u-3?\\u-32768?"},
    {"outside the BMP: one escape per surrogate, high first", u"\U0001F600", false,
     "\\u-10179?\\u-8704?"},
    {"lone surrogate", u"\xDC00"sv, false, "\\u-9216?"},
    {"target: quote, LF, CR and tab are percent escapes", u"a\"b\nc\rd\te", true,
     "a%22b%0Ac%0Dd%09e"},
    {"target: RTF specials get a backslash", u"a\\b{c}", true, "a\\\\b\\{c\\}"},
    {"target: spaces and percent stay", u"my file%20.md", true, "my file%20.md"},
    {"target: non-ASCII is escaped", u"caf\u00E9", true, "caf\\u233?"},
    {"target: other control characters", u"\x01", true, "\\u1?"},
};

TEST(EscapeRtfText, EscapesEachUnitByMode) {
    for (const EscapeCase& c : EscapeCases) {
        EXPECT_EQ(EscapeRtfText(c.text, c.fieldInstruction), c.expected) << c.what;
    }
}

TEST(EscapeRtfText, EveryUnitGivesPrintableAscii) {
    std::u16string all;
    // The counter is wider than a unit because a char16_t would wrap from 0xFFFF to 0 and the loop
    // would not end.
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) all.push_back(static_cast<char16_t>(unit));
    for (const bool field : {false, true}) {
        for (const char ch : EscapeRtfText(all, field)) {
            ASSERT_TRUE(ch >= 0x20 && ch <= 0x7E) << static_cast<int>(ch);
        }
    }
}

// Plain stretches are copied in blocks: a unit that needs escaping at any
// offset of a block, and stretches longer than the writer's buffer, must come
// out as each unit alone does.
TEST(EscapeRtfText, LongTextIsEscapedUnitByUnit) {
    const std::u16string specials = u"\\{}\"\n\r\t\x01\x7F\u00E9\u4E2D\uFFFD";
    for (const bool field : {false, true}) {
        for (const char16_t special : specials) {
            std::u16string text;
            std::string expected;
            // The growing gaps shift where the specials fall. The letters move on with the gap, 3
            // giving "def", so a stretch copied from the wrong offset shows up.
            for (std::size_t gap = 0; gap < 40; ++gap) {
                for (std::size_t i = 0; i < gap; ++i) {
                    const char16_t plain = static_cast<char16_t>(u'a' + (i + gap) % 26);
                    text += plain;
                    expected += static_cast<char>(plain);
                }
                text += special;
                expected += EscapeRtfText(std::u16string_view(&special, 1), field);
            }
            const std::u16string longPlain(3000, u'x');
            text += longPlain + special + longPlain;
            expected += std::string(3000, 'x') + EscapeRtfText(std::u16string_view(&special, 1), field) +
                        std::string(3000, 'x');
            EXPECT_EQ(EscapeRtfText(text, field), expected) << static_cast<int>(special) << " " << field;
        }
    }
}

// The digits of \uN are written without the C library: every unit outside
// ASCII gives its signed 16-bit value.
TEST(EscapeRtfText, EveryUnitOutsideAsciiGivesItsNumber) {
    for (char32_t unit = 0x80; unit <= 0xFFFF; ++unit) {
        const char16_t one = static_cast<char16_t>(unit);
        // The cast gives the sign: 0x4E2D stays 20013, while 0xFFFD becomes -3.
        const std::string expected = "\\u" + std::to_string(static_cast<std::int16_t>(one)) + "?";
        ASSERT_EQ(EscapeRtfText(std::u16string_view(&one, 1), false), expected) << static_cast<unsigned>(unit);
    }
}

TEST(EscapeRtfText, AppendKeepsWhatIsThere) {
    // The brace already in out stays bare; only the appended one gains a backslash.
    std::string out = "{";
    AppendEscapedRtfText(out, u"}", false);
    EXPECT_EQ(out, "{\\}");
}

InlineRun MakeRun(std::u16string text, std::uint32_t style = 0, std::u16string link = {}) {
    return InlineRun{std::move(text), style, std::move(link)};
}

struct RunsCase {
    const char* what;
    std::vector<InlineRun> runs;
    // Where the runs stand: table headers and headings make their runs bold, and in a heading code
    // leaves out \fs20, which would shrink it below the text around it.
    RtfRunsOf of;
    std::string_view expected;
};

// The words keep a fixed order: \b, \i, \strike, then those for code, then those for a link. It
// matters for a code link, where \cf2 comes after \cf3 and so decides the colour. Closing the
// group after a run keeps its style from reaching the next one.
TEST(WriteRtfRuns, WritesOneGroupPerRun) {
    const RunsCase cases[] = {
        {"no runs", {}, RtfRunsOf::Text, ""},
        {"plain run", {MakeRun(u"Hi")}, RtfRunsOf::Text, "{Hi}"},
        {"empty run text", {MakeRun(u"")}, RtfRunsOf::Text, "{}"},
        {"bold italic", {MakeRun(u"Hi", Bold | Italic)}, RtfRunsOf::Text, "{\\b \\i Hi}"},
        {"force-bold on a bold run: one \\b", {MakeRun(u"Hi", Bold)}, RtfRunsOf::TableHeader, "{\\b Hi}"},
        {"force-bold on a plain run", {MakeRun(u"Hi")}, RtfRunsOf::TableHeader, "{\\b Hi}"},
        {"strike", {MakeRun(u"x", Strike)}, RtfRunsOf::Text, "{\\strike x}"},
        {"code span", {MakeRun(u"x", Code)}, RtfRunsOf::Text, "{\\f1\\fs20\\cf3 x}"},
        {"code in a table header", {MakeRun(u"x", Code)}, RtfRunsOf::TableHeader, "{\\b \\f1\\fs20\\cf3 x}"},
        {"code in a heading: the heading's size", {MakeRun(u"x", Code)}, RtfRunsOf::Heading, "{\\b \\f1\\cf3 x}"},
        {"heading text", {MakeRun(u"a", Italic), MakeRun(u"b", Bold)}, RtfRunsOf::Heading, "{\\b \\i a}{\\b b}"},
        {"link",
         {MakeRun(u"site", 0, u"https://example.com/?q=1")},
         RtfRunsOf::Text,
         "{\\field{\\*\\fldinst HYPERLINK \"https://example.com/?q=1\"}{\\fldrslt {\\ul\\cf2 site}}}"},
        {"code link: code words first",
         {MakeRun(u"x", Code, u"#top")},
         RtfRunsOf::Text,
         "{\\field{\\*\\fldinst HYPERLINK \"#top\"}{\\fldrslt {\\f1\\fs20\\cf3 \\ul\\cf2 x}}}"},
        {"every word in order",
         {MakeRun(u"x", Bold | Italic | Strike | Code, u"a.md")},
         RtfRunsOf::TableHeader,
         "{\\field{\\*\\fldinst HYPERLINK \"a.md\"}{\\fldrslt "
         "{\\b \\i \\strike \\f1\\fs20\\cf3 \\ul\\cf2 x}}}"},
        {"escaped target and text",
         {MakeRun(u"{\u00E9}", 0, u"a \"b\".md")},
         RtfRunsOf::Text,
         "{\\field{\\*\\fldinst HYPERLINK \"a %22b%22.md\"}{\\fldrslt {\\ul\\cf2 \\{\\u233?\\}}}}"},
        {"runs follow each other directly",
         {MakeRun(u"a"), MakeRun(u"b", Italic), MakeRun(u"c\nd")},
         RtfRunsOf::Text,
         "{a}{\\i b}{c\\line d}"},
    };
    for (const RunsCase& c : cases) {
        EXPECT_EQ(WriteRtfRuns(c.runs, c.of), c.expected) << c.what;
    }
}

// A link whose target would repeat in every run for more than the link
// itself is worth becomes one field whose result holds every run; a short
// target keeps a field per run.
TEST(WriteRtfRuns, ALinkWhoseTargetWouldRepeatIsOneField) {
    // Twenty runs in a row carry a target of 40 units. Written per run it would appear twenty
    // times; in one field it appears once, and the styles stay in the groups of the result.
    const std::u16string longTarget(40, u'x');
    InlineRuns styled;
    std::string groups;
    for (int i = 0; i < 10; ++i) {
        styled.push_back(MakeRun(u"b", Bold, longTarget));
        styled.push_back(MakeRun(u"c", 0, longTarget));
        groups += "{\\b \\ul\\cf2 b}{\\ul\\cf2 c}";
    }
    const std::string field = "{\\field{\\*\\fldinst HYPERLINK \"" + std::string(40, 'x') + "\"}{\\fldrslt ";
    EXPECT_EQ(WriteRtfRuns(styled, RtfRunsOf::Text), field + groups + "}}");
    EXPECT_EQ(WriteRtfRuns({MakeRun(u"a", Code, u"u"), MakeRun(u"b", 0, u"u")}, RtfRunsOf::Text),
              "{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt {\\f1\\fs20\\cf3 \\ul\\cf2 a}}}"
              "{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt {\\ul\\cf2 b}}}");
}

// One target written again and again (many references to one definition)
// stops at the budget with the message instead of growing without end.
TEST(WriteRtfRuns, RepeatedTargetsStopAtTheBudget) {
    InlineRuns runs;
    const SharedText target(std::u16string(1000, u'x'));
    for (int i = 0; i < 5; ++i) {
        runs.push_back(InlineRun{u"a", 0, target});
        // The plain run between two links keeps them from merging into one field, so the target is
        // written five times. The first writing is free and the other four cost 1000 each: 4000 is
        // just enough and 3999 is one short.
        runs.push_back(InlineRun{u" ", 0, {}});
    }
    std::string out;
    LinkRepeatBudget roomy(std::string(RtfLinksTooLong), 4000);
    EXPECT_NO_THROW(AppendRtfRuns(out, runs, RtfRunsOf::Text, roomy));
    // A new budget, as the first has already counted these runs; out merely grows, since its
    // content is not looked at here.
    LinkRepeatBudget tight(std::string(RtfLinksTooLong), 3999);
    try {
        AppendRtfRuns(out, runs, RtfRunsOf::Text, tight);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), RtfLinksTooLong);
    }
}

// A writer that drops each block once written frees its targets, and the
// next block's target often gets the freed one's address: the budget must not
// count that new target as a repeat.
TEST(LinkRepeatBudget, ANewTargetAtAFreedOnesAddressIsNoRepeat) {
    LinkRepeatBudget budget(std::string(RtfLinksTooLong), 1000);
    // A false repeat would cost 100, so the eleventh would pass the limit of 1000. The letters
    // come round again after 26 blocks, so equal text whose earlier target is gone must count as
    // new too.
    for (int block = 0; block < 5000; ++block) {
        // Two runs of one link: a target that may be shared, so it is looked up.
        const SharedText target(std::u16string(100, static_cast<char16_t>(u'a' + block % 26)));
        const SharedText secondRun = target;
        EXPECT_NO_THROW(budget.Count(target, target.size())) << "block " << block;
    }
    // A target really written again still counts.
    const SharedText target(u"http://x/" + std::u16string(500, u'y'));
    const SharedText other = target;
    const SharedText between(u"http://between");
    const SharedText betweenHeld = between;
    // First writings are free, so the first two calls cost nothing and the third adds 9 + 500 =
    // 509. Below, between adds 14 for 523 and target another 509 for 1032, past 1000. Both targets
    // stay alive throughout, and taking turns shows that the budget remembers more than the last
    // one.
    budget.Count(target, target.size());
    budget.Count(between, between.size());
    budget.Count(target, target.size());
    EXPECT_THROW(
        {
            budget.Count(between, between.size());
            budget.Count(target, target.size());
        },
        std::runtime_error);
}

}  // namespace
}  // namespace wendle
