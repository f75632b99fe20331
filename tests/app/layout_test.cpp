/*
 * These tests fix the window's geometry as pure arithmetic on client size and DPI. Lengths are
 * given for 96 DPI and scaled with MulDiv rounding, and the margin, view height, button and
 * minimum size results build on that scaling. Expected values are mostly written as sums, so the
 * unscaled parts stay visible.
 */
#include <gtest/gtest.h>

#include <array>

#include "app/layout.h"
#include "base/screen_units.h"

namespace wendle {
namespace {

TEST(Scale, RoundsLikeTheSystemMulDiv) {
    struct Case {
        std::int32_t length;
        std::uint32_t dpi;
        std::int32_t expected;
    };
    static constexpr std::array cases{
        Case{64, 96, 64},
        Case{64, 144, 96},
        Case{1, 144, 2},     // 1.5 rounds up
        Case{555, 144, 833},  // 832.5
        Case{9, 120, 11},    // 11.25
        Case{3, 120, 4},     // 3.75
        Case{-3, 144, -5},   // halves away from zero, also below zero
        Case{34, 192, 68},
        Case{0, 144, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Scale(c.length, c.dpi), c.expected) << c.length << " at " << c.dpi << " DPI";
    }
}

TEST(Scale, MulDivFailuresGiveMinusOne) {
    EXPECT_EQ(MulDivRounded(5, 7, 0), -1);
    // The product is 2 to the 33rd, too large for a 32-bit result, so it fails just as the zero
    // divisor does.
    EXPECT_EQ(MulDivRounded(0x40000000, 8, 1), -1);
    EXPECT_EQ(MulDivRounded(7, 3, -2), -11);  // -10.5
}

TEST(Layout, TextMarginKeepsTheColumnCentredAndAtMost850Wide) {
    struct Case {
        std::int32_t width;
        std::uint32_t dpi;
        std::int32_t expected;
    };
    // At 96 DPI the margin is 8 plus half the width beyond 850, and at least 30. At 144 DPI these
    // become 12, 1275 and 45.
    static constexpr std::array cases{
        Case{1080, 96, 8 + 115},
        Case{895, 96, 30},   // (895 - 850) / 2 = 22: still the minimum
        Case{897, 96, 31},
        Case{400, 96, 30},   // narrower than the column: a negative excess
        Case{0, 96, 30},
        Case{1600, 144, 12 + 162},  // (1600 - 1275) / 2 = 162 truncated
        Case{1000, 144, 12 + 33},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextMargin(c.width, c.dpi), c.expected) << c.width << " at " << c.dpi << " DPI";
    }
}

TEST(Layout, ViewHeightLeavesTheBandsButNeverDropsBelowOne) {
    EXPECT_EQ(ViewHeight(751, 96), 606);
    EXPECT_EQ(ViewHeight(146, 96), 1);
    // The bands take 145 here, so 146 leaves exactly 1 while 145 would leave 0 and is raised to 1.
    EXPECT_EQ(ViewHeight(145, 96), 1);
    EXPECT_EQ(ViewHeight(0, 96), 1);
    EXPECT_EQ(ViewHeight(1000, 144), 1000 - 218);  // 145 × 1.5 = 217.5
}

TEST(Layout, ChildrenAtNinetySixAndOneFortyFourDpi) {
    const ChildLayout at96 = LayoutForClient(1064, 751, 96);
    EXPECT_EQ(at96.views, (PixelRect{0, 88, 1064, 88 + 606}));
    EXPECT_EQ(at96.textMargin, 8 + 107);
    EXPECT_EQ(at96.exportButton, (PixelRect{1064 - 103, 15, 1064 - 103 + 79, 15 + 34}));
    EXPECT_EQ(at96.openButton, (PixelRect{1064 - 185, 15, 1064 - 185 + 73, 15 + 34}));

    const ChildLayout at144 = LayoutForClient(1600, 1100, 144);
    EXPECT_EQ(at144.views, (PixelRect{0, 132, 1600, 132 + 1100 - 218}));
    EXPECT_EQ(at144.exportButton, (PixelRect{1600 - 155, 23, 1600 - 155 + 119, 23 + 51}));
    // Offsets and widths are scaled separately: 185 gives 277.5, hence 278, and 73 gives 109.5,
    // hence 110. The gap is therefore 13 pixels, not the 14 that scaling the 9-pixel gap itself
    // would give.
    EXPECT_EQ(at144.openButton, (PixelRect{1600 - 278, 23, 1600 - 278 + 110, 23 + 51}));
    // The two buttons never overlap and keep their gap.
    EXPECT_LT(at144.openButton.right, at144.exportButton.left);
}

TEST(Layout, MinimumTrackSize) {
    EXPECT_EQ(MinimumTrackSize(96), (PixelSize{555, 400}));
    EXPECT_EQ(MinimumTrackSize(144), (PixelSize{833, 600}));
}

}  // namespace
}  // namespace wendle
