// Where the viewer window puts things: the toolbar controls, the page, the
// scroll ranges. Lengths are given at 96 DPI and scaled to the window's.
#pragma once

#include <array>
#include <cstdint>

#include "base/screen_units.h"

namespace wendle {

inline constexpr std::int32_t ToolbarHeight = 52;
inline constexpr std::int32_t PageMargin = 16;
inline constexpr std::int32_t ScrollLine = 38;   // arrow keys and scroll-bar arrows
inline constexpr std::int32_t WheelScroll = 92;  // one wheel notch
inline constexpr std::int32_t ViewerFontHeight = 14;
// A new window's size, in device pixels whatever the DPI.
inline constexpr PixelSize ViewerStartSize{940, 800};
// The smallest the user may drag the window to.
inline constexpr PixelSize ViewerMinimumSize{660, 340};
// Without a page, the status text keeps this far from the sides and this far
// below the toolbar.
inline constexpr std::int32_t StatusTextInset = 24;
inline constexpr std::int32_t StatusTextGap = 34;

// The seven toolbar controls in creation order: Previous, page label, Next,
// Zoom out, zoom label, Zoom in, Fit page. The zoom group keeps to the right
// edge but never runs into the page group.
std::array<PixelRect, 7> ToolbarPositions(std::int32_t clientWidth, std::uint32_t dpi) noexcept;

// The room a fitted page may take: the client area below the toolbar less
// the margins, at least 1 × 1.
struct PageArea {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
};
PageArea AvailablePageArea(std::int32_t clientWidth, std::int32_t clientHeight, std::uint32_t dpi) noexcept;

// Top-left corner of the drawn page: centred while it is smaller than the
// work area, at the margin when larger, moved by the scroll position.
PixelPoint PageOrigin(std::int32_t clientWidth, std::int32_t clientHeight, std::int32_t displayWidth,
                       std::int32_t displayHeight, std::int32_t scrollX, std::int32_t scrollY,
                       std::uint32_t dpi) noexcept;

// One scroll bar: range 0 .. maximum, page size and position, for content of
// the given extent (0 without a page) seen through a view of viewSize pixels.
struct ScrollBarSetting {
    std::int32_t maximum = 0;
    std::int32_t page = 1;
    std::int32_t position = 0;
    bool operator==(const ScrollBarSetting&) const = default;
};
ScrollBarSetting ScrollBarFor(std::int32_t extent, std::int32_t viewSize, std::int32_t position) noexcept;

// The content extent of a displayed side: the side and a margin on each end,
// 0 without a page image.
std::int32_t ScrollExtent(std::int32_t displaySide, bool hasPage, std::uint32_t dpi) noexcept;

// value limited to what a bar with this maximum and page can reach.
std::int32_t LimitScroll(std::int32_t value, std::int32_t maximum, std::int32_t page) noexcept;

}  // namespace wendle
