/*
 * Checks how glyphs become Type 3 fonts in a PDF. CaptureGlyph turns an outline into path text,
 * stores it in the registry with its width and Unicode text, and returns a font number and a code;
 * WriteFonts later writes the filled registry out as PDF objects. The expected numbers follow from
 * FakeFace, whose widths and outline are simple functions of the glyph index. Object numbers are
 * given out in order, so the tests find a body by counting what was written before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "pdf/glyph_registry.h"
#include "tests/pdf/fake_face.h"

namespace wendle {
namespace {

using testing::FakeFace;

TEST(HexUtf16, FourUppercaseDigitsPerCodeUnit) {
    EXPECT_EQ(HexUtf16(u"A"), "0041");
    EXPECT_EQ(HexUtf16(u"\u00e9\uabcd"), "00E9ABCD");
    // Outside the basic plane a character is two code units, so it takes eight digits.
    EXPECT_EQ(HexUtf16(u"\U0001F600"), "D83DDE00");
    EXPECT_EQ(HexUtf16(u""), "");
}

TEST(CaptureGlyph, OutlineAtOneThousandUnitsWithWidthAndBox) {
    GlyphRegistry registry;
    FakeFace face;
    EXPECT_EQ(CaptureGlyph(registry, face, 5, u"a"), (GlyphCode{1, 1}));
    EXPECT_EQ(CaptureGlyph(registry, face, 7, u"b"), (GlyphCode{1, 2}));
    EXPECT_EQ(CaptureGlyph(registry, face, 3, u" "), (GlyphCode{1, 3}));
    const Font& font = registry.fonts.at(0);
    // FakeFace has 2000 units per em and an advance of 2 * (500 + 5) = 1010 for glyph 5, which is
    // 505 at 1000 units.
    EXPECT_EQ(font.glyphs[0].width, 505.0f);
    // y is turned up; the fill rule follows the outline's fill mode.
    EXPECT_EQ(font.glyphs[0].path, "0 0 m\n100 0 l\n100 50 50 700 0 700 c\nh\nf\n");
    EXPECT_EQ(font.glyphs[1].path, "0 0 m\n100 0 l\n100 50 50 700 0 700 c\nh\nf*\n");
    EXPECT_EQ(font.glyphs[2].path, "");  // a space has no outline and no fill
    EXPECT_EQ(font.bbox[0], 0.0f);
    EXPECT_EQ(font.bbox[2], 100.0f);
    // The outline reaches y = -700 with y pointing down, hence 700 as the top once turned up.
    EXPECT_EQ(font.bbox[3], 700.0f);
}

TEST(CaptureGlyph, KeyIsFaceIndexAndText) {
    GlyphRegistry registry;
    FakeFace regular;
    FakeFace bold;
    const GlyphCode a = CaptureGlyph(registry, regular, 5, u"a");
    EXPECT_EQ(CaptureGlyph(registry, regular, 5, u"a"), a);       // looked up, not captured again
    EXPECT_NE(CaptureGlyph(registry, bold, 5, u"a"), a);          // another face
    EXPECT_NE(CaptureGlyph(registry, regular, 5, u"fi"), a);      // the same glyph for other text
    // Three glyphs from four captures: the repeated one added nothing.
    EXPECT_EQ(registry.fonts.at(0).glyphs.size(), 3u);
    EXPECT_EQ(registry.faceSet.size(), 2u);
}

TEST(CaptureGlyph, TheTwoHundredFiftySixthGlyphStartsFontTwo) {
    GlyphRegistry registry;
    FakeFace face;
    // Glyphs 0 to 254 take codes 1 to 255, which fills font 1; code 0 is not given out.
    for (std::uint16_t i = 0; i < 255; ++i) CaptureGlyph(registry, face, i, u"x");
    EXPECT_EQ(CaptureGlyph(registry, face, 255, u"x"), (GlyphCode{2, 1}));
    EXPECT_EQ(CaptureGlyph(registry, face, 10, u"x"), (GlyphCode{1, 11}));  // font 1 keeps its codes
    EXPECT_EQ(registry.fonts.at(0).glyphs.size(), 255u);
    EXPECT_EQ(registry.fonts.at(1).glyphs.size(), 1u);
}

TEST(WriteFonts, GlyphProceduresCMapAndDictionary) {
    GlyphRegistry registry;
    FakeFace face;
    CaptureGlyph(registry, face, 0, u"A");     // width 500
    CaptureGlyph(registry, face, 100, u"");    // width 600, no text
    PdfObjects objects;
    // Takes objects 1 to 4, so the fonts' objects start at 5: the two glyph procedures are 5 and
    // 6, the CMap 7 and the font dictionary 8.
    for (int i = 0; i < 4; ++i) objects.Reserve();
    const auto fonts = WriteFonts(registry, objects);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts.at(1), 8);
    EXPECT_EQ(objects.Body(5), StreamObject("500 0 d0\n0 0 m\n100 0 l\n100 50 50 700 0 700 c\nh\nf\n"));
    // Only code 01 is mapped. The second glyph has no text and gets no entry here, though it keeps
    // its procedure and width in the dictionary below.
    EXPECT_EQ(objects.Body(7),
              StreamObject("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                           "/CMapName /WendleUnicode def\n/CMapType 2 def\n1 begincodespacerange\n"
                           "<00> <FF>\nendcodespacerange\n1 beginbfchar\n<01> <0041>\nendbfchar\n"
                           "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n"));
    EXPECT_EQ(objects.Body(8),
              "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 100 700] /FontMatrix [.001 0 0 .001 0 0] "
              "/CharProcs << /g1 5 0 R /g2 6 0 R >> /Encoding << /Type /Encoding /Differences [1 /g1 /g2] >> "
              "/FirstChar 1 /LastChar 2 /Widths [ 500 600] /Resources << >> /ToUnicode 7 0 R >>");
}

TEST(WriteFonts, BfcharGroupsOfAtMostOneHundred) {
    GlyphRegistry registry;
    FakeFace face;
    for (std::uint16_t i = 0; i < 230; ++i) CaptureGlyph(registry, face, i, u"x");
    PdfObjects objects;
    WriteFonts(registry, objects);
    // Nothing was reserved this time, so the 230 glyph procedures are objects 1 to 230 and the
    // CMap follows them.
    const std::string cmap(objects.Body(231));
    std::vector<std::string> groups;
    for (std::size_t at = cmap.find("beginbfchar"); at != std::string::npos;
         at = cmap.find("beginbfchar", at + 1)) {
        // The count stands before the keyword on its line, as in "100 beginbfchar"; the - 1 drops
        // the space between them.
        const std::size_t lineStart = cmap.rfind('\n', at) + 1;
        groups.push_back(cmap.substr(lineStart, at - lineStart - 1));
    }
    EXPECT_EQ(groups, (std::vector<std::string>{"100", "100", "30"}));
}

}  // namespace
}  // namespace wendle
