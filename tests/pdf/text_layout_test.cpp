// The layout engine of this host (DirectWrite on Windows, the Pango layer
// elsewhere) through the interface the PDF export uses.
#include <gtest/gtest.h>

#include <stdexcept>

#include "pdf/pdf_page.h"
#include "pdf/text_layout.h"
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

TextFormat Body() {
    TextFormat format;
    format.family = u"Segoe UI";
    format.size = 11.5f;
    format.incrementalTabStop = 23;
    return format;
}

// Raised inside the engine's drawing callback, the error comes out of Draw
// unchanged (on Windows across the COM boundary, stored and raised again).
TEST(TextLayout, AnErrorRaisedWhileDrawingComesOutOfDraw) {
    const auto system = CreateTextSystem();
    const auto layout = system->CreateTextLayout(u"Hello there", Body(), 400, 1000);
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
    const auto layout = system->CreateTextLayout(word, Body(), 100, 1000);
    Page page;
    CountingRenderer renderer;
    layout->Draw(DrawContext{&page, -1000, 100000}, renderer, 0, 0);
    EXPECT_EQ(renderer.glyphs, word.size());
    // Wine's DirectWrite never breaks inside a word that does not fit.
    if (!testing::RunningUnderWine()) {
        EXPECT_GT(layout->GetLineMetrics().size(), 1u);
    }
}

TEST(TextLayout, LinesAndHitTestRectangles) {
    const auto system = CreateTextSystem();
    const auto empty = system->CreateTextLayout(u"", Body(), 400, 1000);
    const std::vector<LineMetrics> none = empty->GetLineMetrics();
    ASSERT_LE(none.size(), 1u);
    const auto layout = system->CreateTextLayout(u"one\ntwo", Body(), 400, 1000);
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
