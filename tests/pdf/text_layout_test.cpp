// The layout engine of this host (DirectWrite on Windows, the Pango layer
// elsewhere) through the interface the PDF export uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "pdf/pdf_page.h"
#include "pdf/text_layout.h"
#include "tests/pdf/body_format.h"
#include "tests/support/test_files.h"

namespace wendle {
namespace {

class ThrowingRenderer final : public TextRenderer {
public:
    void DrawGlyphRun(const DrawContext&, float, float, const GlyphRun&, const GlyphRunDescription*,
                      const TextEffect*) override {
        ++runs;
        throw std::runtime_error("Could not measure a PDF glyph");
    }
    void DrawUnderline(const DrawContext&, float, float, const TextDecoration&, const TextEffect*) override {}
    void DrawStrikethrough(const DrawContext&, float, float, const TextDecoration&, const TextEffect*) override {}
    int runs = 0;
};

// Raised inside the engine's drawing callback, the error comes out of Draw
// unchanged (on Windows across the COM boundary, stored and raised again).
TEST(TextLayout, AnErrorRaisedWhileDrawingComesOutOfDraw) {
    const auto system = CreateTextSystem();
    const auto layout = system->CreateTextLayout(u"Hello there", testing::BodyFormat(), 400, 1000);
    Page page;
    ThrowingRenderer renderer;
    try {
        layout->Draw(DrawContext{&page, -1000, 1000}, renderer, 0, 0);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Could not measure a PDF glyph");
    }
    EXPECT_GE(renderer.runs, 1);
}

class CountingRenderer final : public TextRenderer {
public:
    void DrawGlyphRun(const DrawContext&, float, float, const GlyphRun& run, const GlyphRunDescription*,
                      const TextEffect*) override {
        glyphs += run.indices.size();
    }
    void DrawUnderline(const DrawContext&, float, float, const TextDecoration&, const TextEffect*) override {}
    void DrawStrikethrough(const DrawContext&, float, float, const TextDecoration&, const TextEffect*) override {}
    std::size_t glyphs = 0;
};

// A word too long for its line is broken between letters with nothing drawn
// at the break: a code line or an address must not gain a hyphen.
TEST(TextLayout, AWordBrokenBetweenLettersGainsNoHyphen) {
    std::u16string word;
    for (int i = 0; i < 20; ++i) word += u"abcdefghij";
    const auto system = CreateTextSystem();
    const auto layout = system->CreateTextLayout(word, testing::BodyFormat(), 100, 1000);
    Page page;
    CountingRenderer renderer;
    layout->Draw(DrawContext{&page, -1000, 100000}, renderer, 0, 0);
    EXPECT_EQ(renderer.glyphs, word.size());
    // Wine's DirectWrite never breaks inside a word that does not fit.
    if (!testing::RunningUnderWine()) {
        EXPECT_GT(layout->GetLineMetrics().size(), 1u);
    }
}

// What a layout draws, run by run, with the characters each run stands for.
class RecordingRenderer final : public TextRenderer {
public:
    struct Run {
        std::u16string text;
        float x = 0;
        float advance = 0;
        const TextEffect* effect = nullptr;
    };
    struct Decoration {
        float x = 0;
        float width = 0;
        const TextEffect* effect = nullptr;
    };
    void DrawGlyphRun(const DrawContext&, float x, float, const GlyphRun& run,
                      const GlyphRunDescription* description, const TextEffect* effect) override {
        float advance = 0;
        for (float a : run.advances) advance += a;
        runs.push_back(Run{description != nullptr ? std::u16string(description->text) : u"", x, advance, effect});
    }
    void DrawUnderline(const DrawContext&, float x, float, const TextDecoration& d, const TextEffect* effect) override {
        underlines.push_back(Decoration{x, d.width, effect});
    }
    void DrawStrikethrough(const DrawContext&, float x, float, const TextDecoration& d,
                           const TextEffect* effect) override {
        strikethroughs.push_back(Decoration{x, d.width, effect});
    }
    // The left edge and width of the runs whose characters all lie in part.
    std::pair<float, float> Extent(std::u16string_view part) const {
        float left = 1e9f;
        float width = 0;
        for (const Run& run : runs) {
            if (run.text.empty() || part.find(run.text) == std::u16string_view::npos) continue;
            left = std::min(left, run.x);
            width += run.advance;
        }
        return {left, width};
    }
    std::vector<Run> runs;
    std::vector<Decoration> underlines;
    std::vector<Decoration> strikethroughs;
};

// Formatting that starts and ends inside a word covers exactly its letters:
// the effect colours only their glyphs, and each line is drawn under or
// through them alone.
TEST(TextLayout, DecorationsAndEffectsInsideAWordCoverTheirLetters) {
    const auto system = CreateTextSystem();
    const auto layout = system->CreateTextLayout(u"abcdefgh", testing::BodyFormat(), 400, 1000);
    const TextEffect effect{"0 0 1 rg"};
    layout->SetStrikethrough(TextRange{2, 2});
    layout->SetDrawingEffect(TextRange{2, 2}, &effect);
    layout->SetUnderline(TextRange{4, 2});
    Page page;
    RecordingRenderer renderer;
    layout->Draw(DrawContext{&page, -1000, 1000}, renderer, 10, 0);

    std::u16string drawn;
    std::u16string coloured;
    for (const RecordingRenderer::Run& run : renderer.runs) {
        drawn += run.text;
        if (run.effect == &effect) coloured += run.text;
        else EXPECT_EQ(run.effect, nullptr);
    }
    EXPECT_EQ(drawn, u"abcdefgh");
    EXPECT_EQ(coloured, u"cd");
    struct Case {
        const char* name;
        const std::vector<RecordingRenderer::Decoration>& lines;
        std::u16string_view letters;
        const TextEffect* effect;
    };
    for (const Case& c : {Case{"strikethrough", renderer.strikethroughs, u"cd", &effect},
                          Case{"underline", renderer.underlines, u"ef", nullptr}}) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.lines.empty());
        const auto [left, width] = renderer.Extent(c.letters);
        float total = 0;
        for (const RecordingRenderer::Decoration& line : c.lines) {
            total += line.width;
            EXPECT_EQ(line.effect, c.effect);
        }
        EXPECT_FLOAT_EQ(c.lines.front().x, left);
        EXPECT_NEAR(total, width, 0.01f);
        EXPECT_GT(width, 0.0f);
    }
}

// A long word of letters and digits is laid out a line at a time on Linux;
// its lines end where the same word's lines end when it is laid out whole,
// as a last character outside letters and digits makes the layout do.
TEST(TextLayout, ALongWordBreaksAsTheWholeWordDoes) {
    std::u16string word;
    for (int i = 0; i < 300; ++i) word += u"AVTofi" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u"Wl";
    const auto system = CreateTextSystem();
    auto lines = [&](const std::u16string& text) {
        const auto layout = system->CreateTextLayout(text, testing::BodyFormat(), 150, 1000);
        layout->SetFontWeight(TextRange{100, 50}, 700);
        layout->SetItalic(TextRange{400, 300});
        layout->SetFontFamily(TextRange{1000, 20}, u"Consolas");
        return layout->GetLineMetrics();
    };
    const std::vector<LineMetrics> parts = lines(word);
    const std::vector<LineMetrics> whole = lines(word + u"\u00e9");
    ASSERT_FALSE(parts.empty());
    ASSERT_GE(whole.size(), parts.size());
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        total += parts[i].length;
        if (i + 1 == parts.size()) break;  // the last line differs by the added letter
        EXPECT_EQ(parts[i].length, whole[i].length) << "line " << i;
        EXPECT_EQ(parts[i].height, whole[i].height) << "line " << i;
        EXPECT_EQ(parts[i].baseline, whole[i].baseline) << "line " << i;
    }
    EXPECT_EQ(total, word.size());
    // Wine's DirectWrite never breaks inside a word that does not fit.
    if (!testing::RunningUnderWine()) {
        EXPECT_GT(parts.size(), 10u);
    }
}

TEST(TextLayout, LinesAndHitTestRectangles) {
    const auto system = CreateTextSystem();
    const auto empty = system->CreateTextLayout(u"", testing::BodyFormat(), 400, 1000);
    const std::vector<LineMetrics> none = empty->GetLineMetrics();
    ASSERT_LE(none.size(), 1u);
    const auto layout = system->CreateTextLayout(u"one\ntwo", testing::BodyFormat(), 400, 1000);
    const std::vector<LineMetrics> lines = layout->GetLineMetrics();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_GT(lines[0].height, 11.5f);
    EXPECT_GT(lines[0].baseline, 0.0f);
    EXPECT_LT(lines[0].baseline, lines[0].height);
    const std::vector<HitTestRect> rects = layout->HitTestTextRange(TextRange{4, 3}, 10, 20);
    if (rects.empty() && testing::RunningUnderWine())
        GTEST_SKIP() << "Wine's DirectWrite has no HitTestTextRange";
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].left, 10.0f);
    EXPECT_FLOAT_EQ(rects[0].top, 20 + lines[0].height);
    EXPECT_GT(rects[0].width, 0.0f);
}

}  // namespace
}  // namespace wendle
