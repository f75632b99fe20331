#include "viewer/viewer_layout.h"

#include <algorithm>

namespace wendle {

namespace {

// Where a toolbar control starts within its group, and how wide it is.
struct ControlSpan {
    std::int32_t offset = 0;
    std::int32_t width = 0;
};
// Previous, the page label and Next, from the left edge.
constexpr std::array<ControlSpan, 3> PageGroup{{{12, 80}, {96, 108}, {208, 61}}};
// Zoom out, the zoom label, Zoom in and Fit page, from the zoom group's left edge.
constexpr std::array<ControlSpan, 4> ZoomGroup{{{0, 78}, {82, 78}, {164, 67}, {237, 78}}};
// The zoom group's left edge is this far from the right edge, but never left
// of ZoomGroupLeftmost, just right of Next.
constexpr std::int32_t ZoomGroupFromRight = 328;
constexpr std::int32_t ZoomGroupLeftmost = 283;
// Every control stands this far below the toolbar's top and is this tall.
constexpr std::int32_t ControlTop = 10;
constexpr std::int32_t ControlHeight = 31;

}  // namespace

std::array<PixelRect, 7> ToolbarPositions(std::int32_t clientWidth, std::uint32_t dpi) noexcept {
    const auto s = [dpi](std::int32_t n) { return Scale(n, dpi); };
    const std::int32_t zoomLeft = std::max(s(ZoomGroupLeftmost), clientWidth - s(ZoomGroupFromRight));
    const auto at = [&](std::int32_t groupLeft, ControlSpan span) {
        const std::int32_t left = groupLeft + s(span.offset);
        return PixelRect{left, s(ControlTop), left + s(span.width), s(ControlTop) + s(ControlHeight)};
    };
    return {at(0, PageGroup[0]),        at(0, PageGroup[1]),        at(0, PageGroup[2]),
            at(zoomLeft, ZoomGroup[0]), at(zoomLeft, ZoomGroup[1]), at(zoomLeft, ZoomGroup[2]),
            at(zoomLeft, ZoomGroup[3])};
}

PageArea AvailablePageArea(std::int32_t clientWidth, std::int32_t clientHeight, std::uint32_t dpi) noexcept {
    const std::int64_t margin = Scale(PageMargin, dpi);
    const std::int64_t width = std::int64_t{clientWidth} - 2 * margin;
    const std::int64_t height = std::int64_t{clientHeight} - 2 * margin - Scale(ToolbarHeight, dpi);
    return {static_cast<std::uint32_t>(std::max<std::int64_t>(width, 1)),
            static_cast<std::uint32_t>(std::max<std::int64_t>(height, 1))};
}

PixelPoint PageOrigin(std::int32_t clientWidth, std::int32_t clientHeight, std::int32_t displayWidth,
                       std::int32_t displayHeight, std::int32_t scrollX, std::int32_t scrollY,
                       std::uint32_t dpi) noexcept {
    const std::int32_t margin = Scale(PageMargin, dpi);
    const std::int32_t toolbar = Scale(ToolbarHeight, dpi);
    const std::int32_t x = std::max(margin, (clientWidth - displayWidth) / 2) - scrollX;
    const std::int32_t y = std::max(margin, (clientHeight - displayHeight - toolbar) / 2) + toolbar - scrollY;
    return {x, y};
}

ScrollBarSetting ScrollBarFor(std::int32_t extent, std::int32_t viewSize, std::int32_t position) noexcept {
    ScrollBarSetting bar;
    bar.page = std::max(viewSize, 1);
    // The maximum is inclusive: extent 1000 gives 999, and with a view of 600 the position ends at
    // 400.
    bar.maximum = extent < 2 ? 0 : extent - 1;
    bar.position = std::clamp(position, 0, std::max(0, extent - bar.page));
    return bar;
}

std::int32_t ScrollExtent(std::int32_t displaySide, bool hasPage, std::uint32_t dpi) noexcept {
    return hasPage ? displaySide + 2 * Scale(PageMargin, dpi) : 0;
}

std::int32_t LimitScroll(std::int32_t value, std::int32_t maximum, std::int32_t page) noexcept {
    // Matches ScrollBarFor: 999 - 600 + 1 = 400.
    const std::int64_t largest = std::int64_t{maximum} - page + 1;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::max<std::int64_t>(largest, 0)));
}

}  // namespace wendle
