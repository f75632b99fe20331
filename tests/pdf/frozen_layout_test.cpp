// A frozen layout draws and measures exactly as it did before it froze, and
// may be drawn on another thread while its system goes on making layouts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pdf/pdf_page.h"
#include "pdf/text_layout.h"
#include "tests/pdf/body_format.h"
#include "tests/pdf/draw_log.h"

namespace wendle {
namespace {

// The effects live at namespace scope because layouts are given their addresses, which must stay
// valid for as long as the layouts are drawn, also from another thread. DrawCall compares these
// addresses too.
const TextEffect CodeEffect{"0.3 g"};
const TextEffect LinkEffect{"0 0 1 rg"};

struct Case {
    const char* name;
    std::u16string text;
    // Applied to a new layout before it is measured, drawn or frozen. It runs once per layout made
    // from the case, so it must do the same thing each time.
    std::function<void(TextLayout&)> format;
    float width;
};

std::u16string Repeat(std::u16string_view part, std::size_t times) {
    std::u16string text;
    for (std::size_t i = 0; i < times; ++i) text += part;
    return text;
}

// Formatting every few words: bold, italic, code with its effect, a link
// (underline and effect) and strikethrough, with ranges that start and end
// inside runs so that drawing splits them.
void Styled(TextLayout& layout, std::uint32_t length) {
    // The furthest range ends at at + 32, so the bound of 40 keeps all of them inside the text.
    // The step of 37 does not fit the repeated phrases (55 and 45 characters), so the ranges fall
    // on other letters in each repeat: at 37, then at 74, which is 19 into the second copy of the
    // first phrase.
    for (std::uint32_t at = 0; at + 40 < length; at += 37) {
        layout.SetFontWeight(TextRange{at, 5}, 700);
        layout.SetItalic(TextRange{at + 7, 4});
        layout.SetFontFamily(TextRange{at + 12, 6}, u"Consolas");
        layout.SetDrawingEffect(TextRange{at + 12, 6}, &CodeEffect);
        layout.SetUnderline(TextRange{at + 20, 9});
        layout.SetDrawingEffect(TextRange{at + 20, 9}, &LinkEffect);
        // Overlaps the underline by four characters, at + 25 to at + 29, so those carry both
        // decorations.
        layout.SetStrikethrough(TextRange{at + 25, 7});
    }
}

std::vector<Case> Cases() {
    const std::u16string words = Repeat(u"Wendle typesets AVoid office kerning, fi fl ligatures. ", 8);
    std::vector<Case> cases;
    cases.push_back({"styled", words, [n = words.size()](TextLayout& l) { Styled(l, static_cast<std::uint32_t>(n)); }, 300});
    cases.push_back({"tabs and lines", u"\tone\ttwo\n\tthree\t\tfour\nfive\t", [](TextLayout&) {}, 300});
    cases.push_back({"right to left",
                     u"Hello \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD and \u0645\u0631\u062D\u0628\u0627 "
                     u"\u0628\u0643\u0645 there, \u05D0\u05D1\u05D2 123 \u05D3\u05D4\u05D5 end",
                     [](TextLayout& l) {
                         l.SetFontWeight(TextRange{8, 6}, 700);
                         l.SetUnderline(TextRange{2, 20});
                     },
                     150});
    cases.push_back({"accents, emoji and a missing character",
                     u"e\u0301te\u0301 \u4E2D\u6587 \U0001F600 x\uFFFF\U000E0001 \u00E9t\u00E9", [](TextLayout&) {}, 100});
    const std::u16string long_text = Repeat(u"a paragraph of body text that goes on and on ", 900);
    cases.push_back({"a paragraph laid out in pieces", long_text,
                     [n = long_text.size()](TextLayout& l) { Styled(l, static_cast<std::uint32_t>(n)); }, 400});
    const std::u16string word = Repeat(u"AVTofi0Wl", 700);
    cases.push_back({"a long word laid out a line at a time", word,
                     [](TextLayout& l) {
                         l.SetFontWeight(TextRange{100, 50}, 700);
                         l.SetItalic(TextRange{400, 300});
                         l.SetUnderline(TextRange{1000, 900});
                         l.SetDrawingEffect(TextRange{1500, 100}, &LinkEffect);
                     },
                     150});
    // Lines laid out a few dozen paragraphs to a Pango layout, repeated
    // ones sharing one: empty lines where the stretches meet, tabs, code.
    std::u16string lines;
    for (int i = 0; i < 300; ++i) lines += i % 7 == 3 ? u"\n" : i % 5 == 0 ? u"\tint x = 1;\n" : u"a b\n";
    cases.push_back({"many short lines", lines,
                     [n = lines.size()](TextLayout& l) {
                         Styled(l, static_cast<std::uint32_t>(n));
                         l.SetFontFamily(TextRange{0, static_cast<std::uint32_t>(n)}, u"Consolas");
                     },
                     300});
    return cases;
}

// Everything drawn in bands of 100 points down the layout, as pages draw it,
// then all of it at once.
std::vector<testing::DrawCall> DrawAll(TextLayout& layout) {
    float height = 0;
    for (const LineMetrics& line : layout.GetLineMetrics()) height += line.height;
    Page page;
    testing::DrawLog log;
    // Starts above the layout and goes on past its end, so bands that hold little or nothing are
    // compared as well. With a height of 120 the bands start at -50, 50 and 150.
    for (float top = -50; top < height + 100; top += 100) layout.Draw(DrawContext{&page, top, top + 100}, log, 20, 0);
    // The fractional origin differs from the one used for the bands, so a frozen layout must place
    // its text anew rather than repeat one set of positions.
    layout.Draw(DrawContext{&page, -1e6f, 1e6f}, log, 3.5f, 11.25f);
    return log.calls;
}

void ExpectSameLines(const std::vector<LineMetrics>& got, const std::vector<LineMetrics>& expected) {
    // Stops here when the counts differ, since the loop indexes both lists. ASSERT leaves only
    // this function; the calling test goes on.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].length, expected[i].length) << "line " << i;
        EXPECT_EQ(got[i].height, expected[i].height) << "line " << i;
        EXPECT_EQ(got[i].baseline, expected[i].baseline) << "line " << i;
    }
}

void ExpectSameCalls(const std::vector<testing::DrawCall>& got, const std::vector<testing::DrawCall>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    // ASSERT rather than EXPECT: one shift would otherwise be reported for thousands of calls.
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "call " << i;
}

TEST(FrozenLayout, DrawsAndMeasuresAsBeforeFreezing) {
    const auto system = CreateTextSystem();
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Both layouts come from one system, because the drawn calls are compared by the address
        // of their faces.
        auto make = [&] {
            auto layout = system->CreateTextLayout(c.text, testing::BodyFormat(), c.width, 1e6f);
            c.format(*layout);
            return layout;
        };
        // Frozen after it was measured, hit-tested and drawn, and frozen
        // before any of that, with the hit tests made as it freezes.
        const auto n = static_cast<std::uint32_t>(c.text.size());
        // n - 9 is unsigned and needs at least 9 characters; the shortest case has 20. There {3,
        // 40} and {10, 60} reach past the end of the text, and {7, 0} is empty.
        const std::vector<TextRange> ranges{{0, 5}, {3, 40}, {n / 2, 60}, {n - 9, 9}, {0, n}, {7, 0}};
        const auto drawnFirst = make();
        const std::vector<LineMetrics> lines = drawnFirst->GetLineMetrics();
        std::vector<std::vector<HitTestRect>> hits;
        // Measured from the origin 0, 0, because FreezeAfterHitTests takes no origin and its boxes
        // are compared with these.
        for (const TextRange& range : ranges) hits.push_back(drawnFirst->HitTestTextRange(range, 0, 0));
        const std::vector<testing::DrawCall> calls = DrawAll(*drawnFirst);
        // Without this, a layout that drew nothing at all would match itself after freezing.
        ASSERT_FALSE(calls.empty());
        // Only now, so that lines, hits and calls all come from the unfrozen layout and can serve
        // as the expected values.
        drawnFirst->Freeze();
        const auto frozenFirst = make();
        const std::vector<std::vector<HitTestRect>> frozenHits = frozenFirst->FreezeAfterHitTests(ranges);
        ASSERT_EQ(frozenHits.size(), hits.size());
        for (std::size_t i = 0; i < hits.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(frozenHits[i].size(), hits[i].size());
            for (std::size_t k = 0; k < hits[i].size(); ++k) {
                EXPECT_EQ(frozenHits[i][k].left, hits[i][k].left);
                EXPECT_EQ(frozenHits[i][k].top, hits[i][k].top);
                EXPECT_EQ(frozenHits[i][k].width, hits[i][k].width);
                EXPECT_EQ(frozenHits[i][k].height, hits[i][k].height);
            }
        }
        // Both ways of freezing must give the same result as the one unfrozen layout.
        for (TextLayout* frozen : {drawnFirst.get(), frozenFirst.get()}) {
            ExpectSameLines(frozen->GetLineMetrics(), lines);
            ExpectSameCalls(DrawAll(*frozen), calls);
        }
    }
}

// The export draws frozen layouts on its main thread while workers' systems
// lay out the next ones.
// Lines separated by line breaks lay out as each does alone, empty ones
// included: an empty line takes its height from the attributes that cover
// it (here a face taller than the format's), however the layout is cut into
// parts for the engine.
TEST(FrozenLayout, ManyLinesLayOutAsEachLineAlone) {
    const auto system = CreateTextSystem();
    constexpr std::u16string_view Family = u"Liberation Serif";
    auto oneLine = [&](std::u16string_view text, bool styled) {
        auto layout = system->CreateTextLayout(text, testing::BodyFormat(), 300, 1e6f);
        if (styled) layout->SetFontFamily(TextRange{0, static_cast<std::uint32_t>(text.size())}, Family);
        return layout->GetLineMetrics().front();
    };
    const LineMetrics styled = oneLine(u"a", true);
    ASSERT_NE(styled.height, oneLine(u"a", false).height) << "the test needs faces of two heights";
    std::u16string text;
    for (int i = 0; i < 200; ++i) text += i % 3 == 0 ? u"\n" : u"a\n";
    text.pop_back();  // a last empty line would take the format's height
    for (bool freezeFirst : {false, true}) {
        SCOPED_TRACE(freezeFirst ? "frozen first" : "measured first");
        auto layout = system->CreateTextLayout(text, testing::BodyFormat(), 300, 1e6f);
        layout->SetFontFamily(TextRange{0, static_cast<std::uint32_t>(text.size())}, Family);
        if (freezeFirst) layout->Freeze();
        const std::vector<LineMetrics> lines = layout->GetLineMetrics();
        ASSERT_EQ(lines.size(), 200u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].height, styled.height) << "line " << i;
            EXPECT_EQ(lines[i].baseline, styled.baseline) << "line " << i;
        }
    }
}

// Lines of the same text share the engine's work, yet each keeps its own
// formatting: a bold line, an italic one and a link among equal lines.
TEST(FrozenLayout, RepeatedLinesKeepTheirOwnFormatting) {
    const auto system = CreateTextSystem();
    constexpr std::uint32_t Line = 6;  // "ab cd" and its line break
    std::u16string text = Repeat(u"ab cd\n", 100);
    text.pop_back();
    auto layout = system->CreateTextLayout(text, testing::BodyFormat(), 300, 1e6f);
    layout->SetFontWeight(TextRange{40 * Line, 5}, 700);
    layout->SetItalic(TextRange{77 * Line, 5});
    layout->SetDrawingEffect(TextRange{60 * Line, 5}, &LinkEffect);
    layout->Freeze();
    Page page;
    testing::DrawLog log;
    layout->Draw(DrawContext{&page, -1e6f, 1e6f}, log, 0, 0);
    ASSERT_EQ(log.calls.size(), 100u);
    const FontFace* regular = log.calls[0].face;
    for (std::size_t i = 0; i < log.calls.size(); ++i) {
        const testing::DrawCall& call = log.calls[i];
        EXPECT_EQ(call.text, u"ab cd") << "line " << i;
        EXPECT_EQ(call.face == regular, i != 40 && i != 77) << "line " << i;
        EXPECT_EQ(call.effect, i == 60 ? &LinkEffect : nullptr) << "line " << i;
    }
}

// The export draws frozen layouts on its main thread while workers' systems
// lay out the next ones.
TEST(FrozenLayout, DrawsOnAnotherThreadWhileItsSystemLaysOut) {
    if (ConcurrentTextSystems() < 2) GTEST_SKIP() << "one text system at a time here";
    const auto system = CreateTextSystem();
    const std::vector<Case> cases = Cases();
    std::vector<std::unique_ptr<TextLayout>> frozen;
    std::vector<std::vector<testing::DrawCall>> expected;
    for (const Case& c : cases) {
        auto layout = system->CreateTextLayout(c.text, testing::BodyFormat(), c.width, 1e6f);
        c.format(*layout);
        // Drawn before freezing and on this thread, so the expected calls involve neither.
        expected.push_back(DrawAll(*layout));
        layout->Freeze();
        frozen.push_back(std::move(layout));
    }
    // Sized before the thread starts. The thread then only replaces elements, and this one reads
    // them after the join, so no lock is needed.
    std::vector<std::vector<testing::DrawCall>> drawn(frozen.size());
    std::thread drawer([&] {
        for (int round = 0; round < 3; ++round) {
            // Each round replaces the last one's calls; those of the third are compared.
            for (std::size_t i = 0; i < frozen.size(); ++i) drawn[i] = DrawAll(*frozen[i]);
        }
    });
    // Meanwhile the same system creates, draws and freezes further layouts, whose results are
    // dropped; they only keep it busy while the other thread draws.
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : cases) {
            auto layout = system->CreateTextLayout(c.text, testing::BodyFormat(), c.width, 1e6f);
            c.format(*layout);
            DrawAll(*layout);
            layout->Freeze();
        }
    }
    // Must come before the comparison, which reads what the thread wrote.
    drawer.join();
    for (std::size_t i = 0; i < frozen.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ExpectSameCalls(drawn[i], expected[i]);
    }
}

}  // namespace
}  // namespace wendle
