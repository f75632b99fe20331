/*
 * Pins the pixel layout and button colours of the window chrome to literal numbers, as plain value
 * checks that need no window. Each rectangle is worked out from window size and DPI alone, so the
 * tests share no state and can run in any order. Sizes are given at 96 DPI and again at 144, where
 * margins and bands grow by half but separator lines do not.
 */
#include <gtest/gtest.h>

#include "app/chrome_geometry.h"

namespace wendle {
namespace {

TEST(ChromeGeometry, StatusBandTopFallsBackToZeroInALowWindow) {
    struct Case {
        std::int32_t height;
        std::uint32_t dpi;
        std::int32_t expected;
    };
    // The band is 34 pixels high at 96 DPI, so 751 - 34 = 717; at 144 DPI it is 51, so 1000 - 51 =
    // 949.
    static constexpr Case cases[]{
        {751, 96, 717},
        {35, 96, 1},   // the lowest height that keeps the band below the top
        {34, 96, 0},   // would be 0: stays 0
        {20, 96, 0},   // would be negative: the band covers the header
        {1000, 144, 949},
        {51, 144, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StatusBandTop(c.height, c.dpi), c.expected) << c.height << " at " << c.dpi << " DPI";
    }
}

TEST(ChromeGeometry, HeaderSeparatorIsOnePixelAtEveryDpi) {
    EXPECT_EQ(HeaderBand(1064, 96), (PixelRect{0, 0, 1064, 64}));
    EXPECT_EQ(HeaderSeparator(1064, 96), (PixelRect{0, 64, 1064, 65}));
    EXPECT_EQ(HeaderBand(1600, 144), (PixelRect{0, 0, 1600, 96}));
    EXPECT_EQ(HeaderSeparator(1600, 144), (PixelRect{0, 96, 1600, 97}));
    EXPECT_EQ(StatusSeparator(1600, 1000, 144), (PixelRect{0, 949, 1600, 950}));
}

TEST(ChromeGeometry, TextRectangles) {
    EXPECT_EQ(TitleTextRect(1064, 96), (PixelRect{66, 0, 1064 - 195, 64}));
    EXPECT_EQ(LeftStatusTextRect(1064, 751, 96), (PixelRect{25, 717, 1064 - 195, 751}));
    EXPECT_EQ(RightStatusTextRect(1064, 751, 96), (PixelRect{1064 - 194, 717, 1064 - 24, 751}));
    EXPECT_EQ(RightStatusTextRect(1600, 1000, 144), (PixelRect{1600 - 291, 949, 1600 - 36, 1000}));
}

TEST(ChromeGeometry, NarrowWindowEmptiesTheLeftRectanglesButNotTheRightText) {
    EXPECT_LE(TitleTextRect(200, 96).width(), 0);
    EXPECT_LE(LeftStatusTextRect(200, 400, 96).width(), 0);
    EXPECT_GT(RightStatusTextRect(200, 400, 96).width(), 0);
}

// Pressing changes just the first colour of the triple; the other two stay as they were.
TEST(ChromeGeometry, ButtonColoursByKindAndPressedState) {
    using namespace chrome_colour;
    EXPECT_EQ(ButtonColours(HeaderButtonKind::Primary, false), (HeaderButtonColours{Primary, Primary, White}));
    EXPECT_EQ(ButtonColours(HeaderButtonKind::Primary, true), (HeaderButtonColours{Ink, Primary, White}));
    EXPECT_EQ(ButtonColours(HeaderButtonKind::Secondary, false), (HeaderButtonColours{White, Separator, Ink}));
    EXPECT_EQ(ButtonColours(HeaderButtonKind::Secondary, true),
              (HeaderButtonColours{Separator, Separator, Ink}));
}

}  // namespace
}  // namespace wendle
