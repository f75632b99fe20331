/*
 * Compares the exact operators written to a page's content stream for rectangles, glyph runs and
 * line decorations. PdfTextRenderer enters a run's glyphs in the registry and writes the text into
 * the page, and the tests look at both. The glyph tests each start with a fresh registry, because
 * font numbers and glyph codes are given out in order of first use. Input heights count down from
 * the top of a 792-point page, output heights up from its bottom.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/pdf_renderer.h"
#include "tests/pdf/fake_face.h"

namespace wendle {
namespace {

using testing::FakeFace;

// Members are initialised in the order written: registry must come before renderer, and page
// before context, which are built from them.
struct RunFixture {
    GlyphRegistry registry;
    PdfTextRenderer renderer{registry};
    Page page;
    DrawContext context{&page, 100, 200};
    FakeFace face;
};

TEST(AddRect, FilledAndStrokedInPdfCoordinates) {
    Page page;
    AddRect(page, 60, 152, 492, 40, PanelColour, false);
    AddRect(page, 60.5f, 100, 10, 20.25f, RuleColour, true);
    // PDF places a rectangle by its lower edge: 792 - 152 - 40 = 600 and 792 - 100 - 20.25 =
    // 671.75.
    EXPECT_EQ(page.content, ".94 .95 .97 rg 60 600 492 40 re f\n"
                            ".85 .89 .93 RG .55 w 60.5 671.75 10 20.25 re S\n");
}

TEST(DrawGlyphRun, OneTextMatrixPerGlyphInsideAnActualTextSpan) {
    RunFixture f;
    const std::uint16_t indices[] = {40, 41};
    const float advances[] = {8.5f, 3.25f};
    const std::uint16_t clusters[] = {0, 1};
    GlyphRun run{&f.face, 11.5f, indices, advances, {}, 0};
    const GlyphRunDescription text{u"Hi", clusters};
    f.renderer.DrawGlyphRun(f.context, 72, 150, run, &text, nullptr);
    // Codes 01 and 02 follow the order of first use, not the indices 40 and 41. The second glyph
    // stands at 72 + 8.5 = 80.5.
    EXPECT_EQ(f.page.content,
              ".11 .15 .21 rg\n/Span << /ActualText <FEFF00480069> >> BDC\nBT\n/F1 11.5 Tf\n"
              "1 0 0 1 72 642 Tm <01> Tj\n1 0 0 1 80.5 642 Tm <02> Tj\nET\nEMC\n");
    EXPECT_EQ(f.page.fonts, (std::set<std::int32_t>{1}));
    EXPECT_EQ(f.registry.fonts[0].glyphs[0].text, u"H");
}

TEST(DrawGlyphRun, OffsetsEffectColourAndLigatureText) {
    RunFixture f;
    const std::uint16_t indices[] = {9, 10};
    const float advances[] = {6, 4};
    const GlyphOffset offsets[] = {{0, 0}, {1.5f, 2}};
    const std::uint16_t clusters[] = {0, 0, 1};  // "f" and "i" share the first glyph
    const TextEffect link{LinkColour};
    GlyphRun run{&f.face, 10, indices, advances, offsets, 0};
    const GlyphRunDescription text{u"fi!", clusters};
    f.renderer.DrawGlyphRun(f.context, 10, 110, run, &text, &link);
    // The second glyph's offset is added to the pen position: 10 + 6 + 1.5 = 17.5 across, and 792
    // - 110 + 2 = 684, as a positive offset raises the glyph.
    EXPECT_EQ(f.page.content,
              ".14 .36 .62 rg\n/Span << /ActualText <FEFF006600690021> >> BDC\nBT\n/F1 10 Tf\n"
              "1 0 0 1 10 682 Tm <01> Tj\n1 0 0 1 17.5 684 Tm <02> Tj\nET\nEMC\n");
    EXPECT_EQ(f.registry.fonts[0].glyphs[0].text, u"fi");
    EXPECT_EQ(f.registry.fonts[0].glyphs[1].text, u"!");
}

TEST(DrawGlyphRun, RightToLeftMovesThePenLeftBeforeEachGlyph) {
    RunFixture f;
    const std::uint16_t indices[] = {20, 21};
    const float advances[] = {5, 7};
    const std::uint16_t clusters[] = {0, 1};
    GlyphRun run{&f.face, 12, indices, advances, {}, 1};
    const GlyphRunDescription text{u"\u05e9\u05dc", clusters};
    // The pen starts at the right edge: 100 - 5 = 95, then 95 - 7 = 88.
    f.renderer.DrawGlyphRun(f.context, 100, 150, run, &text, nullptr);
    // No span: the glyphs' own text reads back in logical order.
    EXPECT_EQ(f.page.content, ".11 .15 .21 rg\nBT\n/F1 12 Tf\n"
                              "1 0 0 1 95 642 Tm <01> Tj\n1 0 0 1 88 642 Tm <02> Tj\nET\n");
}

TEST(DrawGlyphRun, SwitchesFontOnlyWhereTheFontChanges) {
    RunFixture f;
    // These take codes 1 to 254 of font 1. Glyph 300 then gets the last one, FF, and 301 opens
    // font 2 at code 01.
    for (std::uint16_t i = 0; i < 254; ++i) CaptureGlyph(f.registry, f.face, i, u"");
    const std::uint16_t indices[] = {0, 300, 301, 302};  // 0 is in font 1; 300 fills it
    const float advances[] = {1, 1, 1, 1};
    GlyphRun run{&f.face, 9, indices, advances, {}, 0};
    f.renderer.DrawGlyphRun(f.context, 0, 150, run, nullptr, nullptr);
    EXPECT_EQ(f.page.content, ".11 .15 .21 rg\nBT\n/F1 9 Tf\n"
                              "1 0 0 1 0 642 Tm <01> Tj\n1 0 0 1 1 642 Tm <FF> Tj\n/F2 9 Tf\n"
                              "1 0 0 1 2 642 Tm <01> Tj\n1 0 0 1 3 642 Tm <02> Tj\nET\n");
    EXPECT_EQ(f.page.fonts, (std::set<std::int32_t>{1, 2}));
}

TEST(DrawGlyphRun, RunsAndDecorationsOutsideTheBandAddNothing) {
    RunFixture f;
    const std::uint16_t indices[] = {1};
    const float advances[] = {1};
    GlyphRun run{&f.face, 9, indices, advances, {}, 0};
    const TextDecoration underline{50, 1, 2};
    // Just above the band, on its excluded end, and below it.
    for (float y : {99.9f, 200.0f, 250.0f}) {
        f.renderer.DrawGlyphRun(f.context, 0, y, run, nullptr, nullptr);
        f.renderer.DrawUnderline(f.context, 0, y, underline, nullptr);
        f.renderer.DrawStrikethrough(f.context, 0, y, underline, nullptr);
    }
    EXPECT_EQ(f.page.content, "");
    EXPECT_TRUE(f.registry.fonts.empty());
    // The band's first height counts as inside. With offset 2 and thickness 1 the lower edge is
    // 792 - 100 - 2 - 1 = 689.
    f.renderer.DrawUnderline(f.context, 10, 100, underline, nullptr);
    EXPECT_EQ(f.page.content, ".11 .15 .21 rg 10 689 50 1 re f\n");
}

}  // namespace
}  // namespace wendle
