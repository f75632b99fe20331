/*
 * Computes pixel positions for the window's children from the client size and DPI. Design sizes
 * pass through Scale before they are combined with client sizes, which are already in device
 * pixels. LayoutForClient gathers the results: views across the full width, buttons measured from
 * the right edge.
 */
#include "app/layout.h"

#include <algorithm>

#include "base/screen_units.h"

namespace wendle {

namespace {

constexpr std::int32_t ViewsTop = 88;          // below the header band and its gap
constexpr std::int32_t BandsHeight = 145;      // header above plus status band below
constexpr std::int32_t MaxColumnWidth = 850;
constexpr std::int32_t MinSideMargin = 22;
constexpr std::int32_t MarginBase = 8;
constexpr std::int32_t ButtonTop = 15;
constexpr std::int32_t ButtonHeight = 34;

PixelRect ButtonAt(std::int32_t clientWidth, std::int32_t fromRight, std::int32_t width,
                   std::uint32_t dpi) noexcept {
    const std::int32_t left = clientWidth - Scale(fromRight, dpi);
    const std::int32_t top = Scale(ButtonTop, dpi);
    return {left, top, left + Scale(width, dpi), top + Scale(ButtonHeight, dpi)};
}

}  // namespace

// At 96 DPI a width of 1050 gives centring 100 and margin 108, leaving a column of 834. Below 850
// centring turns negative and the minimum side margin wins.
std::int32_t TextMargin(std::int32_t clientWidth, std::uint32_t dpi) noexcept {
    // Integer division truncates toward zero, also for a negative excess.
    const std::int32_t centring = (clientWidth - Scale(MaxColumnWidth, dpi)) / 2;
    return Scale(MarginBase, dpi) + std::max(Scale(MinSideMargin, dpi), centring);
}

std::int32_t ViewHeight(std::int32_t clientHeight, std::uint32_t dpi) noexcept {
    // A client area shorter than the bands would otherwise give a zero or negative height.
    return std::max(1, clientHeight - Scale(BandsHeight, dpi));
}

ChildLayout LayoutForClient(std::int32_t clientWidth, std::int32_t clientHeight,
                            std::uint32_t dpi) noexcept {
    ChildLayout layout;
    const std::int32_t top = Scale(ViewsTop, dpi);
    layout.views = {0, top, clientWidth, top + ViewHeight(clientHeight, dpi)};
    layout.textMargin = TextMargin(clientWidth, dpi);
    // Offsets run from the right edge to a button's left side: Export ends 24 units from the edge
    // (103 - 79), Open ends at 112 (185 - 73), a gap of 9.
    layout.exportButton = ButtonAt(clientWidth, 103, 79, dpi);
    layout.openButton = ButtonAt(clientWidth, 185, 73, dpi);
    return layout;
}

PixelSize MinimumTrackSize(std::uint32_t dpi) noexcept {
    return {Scale(555, dpi), Scale(400, dpi)};
}

}  // namespace wendle
