/*
 * Plain arithmetic on client sizes and DPI, with no window calls. Lengths at 96 DPI pass through
 * ViewerScale one by one before they are combined. For scrolling, ScrollExtent gives the content
 * length, ScrollBarFor turns it into a bar's range, and LimitScroll later holds new positions to
 * that same range.
 */
#include "viewer/viewer_layout.h"

#include <algorithm>
#include <limits>

namespace wendle {

std::int32_t ViewerScale(std::int32_t length, std::uint32_t dpi) noexcept {
    const std::int64_t product = std::int64_t{length} * std::int64_t{dpi};
    const std::int64_t magnitude = product < 0 ? -product : product;
    // Adding half the divisor rounds the magnitude: 1 at 144 DPI gives (144 + 48) / 96 = 2, and -1
    // gives -2.
    const std::int64_t rounded = (magnitude + 48) / 96;
    const std::int64_t result = product < 0 ? -rounded : rounded;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        result, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::array<ViewerRect, 7> ToolbarPositions(std::int32_t clientWidth, std::uint32_t dpi) noexcept {
    const auto s = [dpi](std::int32_t n) { return ViewerScale(n, dpi); };
    // At 96 DPI Next ends at 208 + 61 = 269, so the zoom group stops at 283; it follows the right
    // edge from a client width of 611 up.
    const std::int32_t z = std::max(s(283), clientWidth - s(328));
    const auto at = [&](std::int32_t x, std::int32_t width) { return ViewerRect{x, s(10), width, s(31)}; };
    return {at(s(12), s(80)),       at(s(96), s(108)),      at(s(208), s(61)), at(z, s(78)),
            at(z + s(82), s(78)), at(z + s(164), s(67)), at(z + s(237), s(78))};
}

PageArea AvailablePageArea(std::int32_t clientWidth, std::int32_t clientHeight, std::uint32_t dpi) noexcept {
    const std::int64_t margin = ViewerScale(PageMargin, dpi);
    // Signed 64-bit values let a tiny client area go negative and become 1 below, where unsigned
    // ones would wrap.
    const std::int64_t width = std::int64_t{clientWidth} - 2 * margin;
    const std::int64_t height = std::int64_t{clientHeight} - 2 * margin - ViewerScale(ToolbarHeight, dpi);
    return {static_cast<std::uint32_t>(std::max<std::int64_t>(width, 1)),
            static_cast<std::uint32_t>(std::max<std::int64_t>(height, 1))};
}

ViewerPoint PageOrigin(std::int32_t clientWidth, std::int32_t clientHeight, std::int32_t displayWidth,
                       std::int32_t displayHeight, std::int32_t scrollX, std::int32_t scrollY,
                       std::uint32_t dpi) noexcept {
    const std::int32_t margin = ViewerScale(PageMargin, dpi);
    const std::int32_t toolbar = ViewerScale(ToolbarHeight, dpi);
    const std::int32_t x = std::max(margin, (clientWidth - displayWidth) / 2) - scrollX;
    // The toolbar is taken off before halving and added back, which centres the page below it.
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
    return hasPage ? displaySide + 2 * ViewerScale(PageMargin, dpi) : 0;
}

std::int32_t LimitScroll(std::int32_t value, std::int32_t maximum, std::int32_t page) noexcept {
    // Matches ScrollBarFor: 999 - 600 + 1 = 400.
    const std::int64_t largest = std::int64_t{maximum} - page + 1;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::max<std::int64_t>(largest, 0)));
}

}  // namespace wendle
