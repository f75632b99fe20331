/*
 * Checks the viewer's arithmetic with literal inputs and literal answers: zoom steps, wheel
 * notches, labels, enabled buttons, toolbar and page positions, and scroll ranges. No window is
 * created; client sizes and DPI go in as plain numbers, and each call stands alone. The expected
 * pixels rest on a 52-pixel toolbar and 16-pixel margins at 96 DPI, so changing either measure
 * shifts several tests together.
 */
#include <gtest/gtest.h>

#include <optional>

#include "viewer/viewer_layout.h"
#include "viewer/viewer_navigation.h"

namespace wendle {
namespace {

TEST(SteppedZoom, QuarterUpFifthDownWithinTenToFourHundred) {
    // A zoom of 0 means fit, and then shown is the base of the step. Otherwise the two agree in
    // this table.
    struct Case {
        std::int32_t zoom;
        std::int32_t shown;
        std::uint32_t pages;
        ZoomDirection direction;
        std::optional<std::int32_t> expected;
    };
    using enum ZoomDirection;
    // A step in multiplies by 1.25 and a step out by 0.8, rounded and then limited: 91 gives
    // 113.75, so 114. No value comes back at a limit or without pages.
    const Case cases[] = {
        {0, 73, 5, In, 91},      // from fit, the fit's own percentage is the base
        {91, 91, 5, In, 114},
        {100, 100, 5, Out, 80},
        {0, 100, 5, In, 125},    // no page yet: 100
        {2, 2, 5, In, 10},       // 2.5 rounds to 3, raised to 10
        {350, 350, 5, In, 400},  // 437.5 limited
        {400, 400, 5, In, std::nullopt},
        {10, 10, 5, Out, std::nullopt},
        {12, 12, 5, Out, 10},    // 9.6 → 10
        {0, 8, 5, Out, 10},      // fit below 10 % steps out to 10
        {0, 800, 5, In, 400},
        {100, 100, 0, In, std::nullopt},
        {6, 6, 5, In, 10},       // 7.5 → 8 → 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.shown << (c.direction == In ? " in" : " out"));
        EXPECT_EQ(SteppedZoom(c.zoom, c.shown, c.pages, c.direction), c.expected);
    }
}

TEST(SplitWheel, WholeNotchesAndARemainderWithTheSumsSign) {
    EXPECT_EQ(SplitWheel(0, 120), (WheelSteps{1, 0}));
    EXPECT_EQ(SplitWheel(0, 360), (WheelSteps{3, 0}));
    EXPECT_EQ(SplitWheel(0, 50), (WheelSteps{0, 50}));
    EXPECT_EQ(SplitWheel(50, 80), (WheelSteps{1, 10}));
    // The division truncates towards zero: -130 is one notch back with -10 left, not two back with
    // 110 left.
    EXPECT_EQ(SplitWheel(0, -130), (WheelSteps{-1, -10}));
    EXPECT_EQ(SplitWheel(-10, 40), (WheelSteps{0, 30}));
    // The kept remainder joins the new movement first: 100 - 220 = -120, exactly one notch.
    EXPECT_EQ(SplitWheel(100, -220), (WheelSteps{-1, 0}));
}

TEST(DecideWheel, ZoomTurnPagesOrScroll) {
    using A = WheelAction;
    // steps, horizontal, control, shift, pageFits
    EXPECT_EQ(DecideWheel(3, false, true, false, true, 96), (WheelEffect{A::ZoomIn, 0}));  // one step only
    // Control wins over the horizontal wheel.
    EXPECT_EQ(DecideWheel(-2, true, true, false, false, 96), (WheelEffect{A::ZoomOut, 0}));
    EXPECT_EQ(DecideWheel(1, false, false, false, true, 96), (WheelEffect{A::PreviousPage, 0}));
    EXPECT_EQ(DecideWheel(-1, false, false, false, true, 96), (WheelEffect{A::NextPage, 0}));
    EXPECT_EQ(DecideWheel(-1, false, false, false, false, 96), (WheelEffect{A::ScrollVertically, 92}));
    // A notch is 92 pixels at 96 DPI and 138 at 144, so two notches up give -276.
    EXPECT_EQ(DecideWheel(2, false, false, false, false, 144), (WheelEffect{A::ScrollVertically, -276}));
    EXPECT_EQ(DecideWheel(1, false, false, true, true, 96), (WheelEffect{A::ScrollHorizontally, -92}));
    // A positive horizontal notch scrolls right, while a positive notch with Shift scrolls left,
    // hence the opposite signs.
    EXPECT_EQ(DecideWheel(1, true, false, false, true, 96), (WheelEffect{A::ScrollHorizontally, 92}));
}

// Page indexes count from 0, labels from 1. A page count of 0 decides the text even when a zoom is
// set.
TEST(ViewerLabels, PageAndZoom) {
    EXPECT_EQ(PageLabel(2, 12), u"Page 3 of 12");
    EXPECT_EQ(PageLabel(0, 0), u"Unable to open");
    EXPECT_EQ(ZoomLabel(125, 3), u"125%");
    EXPECT_EQ(ZoomLabel(0, 3), u"Fit page");
    EXPECT_EQ(ZoomLabel(125, 0), u"");
}

TEST(ButtonStates, FollowThePageAndTheZoom) {
    // previous, next, zoom out, zoom in, fit
    EXPECT_EQ(ButtonStates(0, 1, 0), (ToolbarEnabling{false, false, true, true, true}));
    EXPECT_EQ(ButtonStates(0, 3, 100), (ToolbarEnabling{false, true, true, true, true}));
    EXPECT_EQ(ButtonStates(2, 3, 400), (ToolbarEnabling{true, false, true, false, true}));
    EXPECT_EQ(ButtonStates(1, 3, 10), (ToolbarEnabling{true, true, false, true, true}));
    EXPECT_EQ(ButtonStates(0, 0, 0), ToolbarEnabling{});
}

TEST(ToolbarPositions, PageGroupLeftZoomGroupRightNeverOverlapping) {
    const auto wide = ToolbarPositions(940, 96);
    EXPECT_EQ(wide[0], (PixelRect{12, 10, 92, 41}));
    EXPECT_EQ(wide[1], (PixelRect{96, 10, 204, 41}));
    EXPECT_EQ(wide[2], (PixelRect{208, 10, 269, 41}));
    EXPECT_EQ(wide[3], (PixelRect{612, 10, 690, 41}));
    EXPECT_EQ(wide[4], (PixelRect{694, 10, 772, 41}));
    EXPECT_EQ(wide[5], (PixelRect{776, 10, 843, 41}));
    EXPECT_EQ(wide[6], (PixelRect{849, 10, 927, 41}));
    // Aligned right, the zoom group would start at 400 - 328 = 72, on top of the page group. It
    // stops 14 pixels after that group's end at 269.
    EXPECT_EQ(ToolbarPositions(400, 96)[3].left, 283);
    const auto scaled = ToolbarPositions(1410, 144);
    EXPECT_EQ(scaled[0], (PixelRect{18, 15, 138, 62}));  // 46.5 rounds up
    EXPECT_EQ(scaled[3].left, 1410 - 492);
}

TEST(PageOrigin, CentredWhileSmallerMarginWhenLarger) {
    // Centred below the toolbar: (900 - 500) / 2 = 200 across and (800 - 52 - 600) / 2 = 74 down.
    EXPECT_EQ(PageOrigin(900, 800, 500, 600, 0, 0, 96), (PixelPoint{200, 52 + 74}));
    EXPECT_EQ(PageOrigin(900, 800, 2000, 3000, 0, 0, 96), (PixelPoint{16, 68}));
    // Scrolling is subtracted from the margin position: 16 - 100 = -84 and 68 - 40 = 28.
    EXPECT_EQ(PageOrigin(900, 800, 2000, 3000, 100, 40, 96), (PixelPoint{-84, 28}));
    EXPECT_EQ(PageOrigin(900, 800, 2000, 3000, 0, 0, 192), (PixelPoint{32, 136}));
}

TEST(AvailablePageArea, ClientLessToolbarAndMarginsAtLeastOne) {
    const PageArea area = AvailablePageArea(940, 800, 96);
    EXPECT_EQ(area.width, 908u);
    EXPECT_EQ(area.height, 716u);
    // Margins and toolbar exceed this client area, so the differences are negative and must be
    // raised to 1 before becoming unsigned.
    const PageArea tiny = AvailablePageArea(10, 30, 144);
    EXPECT_EQ(tiny.width, 1u);
    EXPECT_EQ(tiny.height, 1u);
}

TEST(ScrollBars, RangePageAndLimitedPosition) {
    EXPECT_EQ(ScrollExtent(1000, true, 96), 1032);
    EXPECT_EQ(ScrollExtent(1000, false, 96), 0);
    // The maximum is inclusive, 1032 - 1, and the last position is 1032 - 700 = 332.
    EXPECT_EQ(ScrollBarFor(1032, 700, 500), (ScrollBarSetting{1031, 700, 332}));
    EXPECT_EQ(ScrollBarFor(1032, 700, -5), (ScrollBarSetting{1031, 700, 0}));
    EXPECT_EQ(ScrollBarFor(0, 0, 40), (ScrollBarSetting{0, 1, 0}));
    EXPECT_EQ(ScrollBarFor(600, 700, 40), (ScrollBarSetting{599, 700, 0}));
    EXPECT_EQ(LimitScroll(500, 1031, 700), 332);
    EXPECT_EQ(LimitScroll(-38, 1031, 700), 0);
    EXPECT_EQ(LimitScroll(100, 599, 700), 0);
    EXPECT_EQ(LimitScroll(100, 1031, 700), 100);
}

}  // namespace
}  // namespace wendle
