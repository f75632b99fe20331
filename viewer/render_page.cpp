/*
 * Turns a page and a render request into a bitmap ready for painting. The sizes are computed
 * first, the page then renders itself at the pixel size, and the result is checked before its
 * buffer moves into the bitmap. Display and pixel sizes are kept apart, so a large zoom costs
 * limited memory and is stretched when drawn.
 */
#include "viewer/render_page.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace wendle {
namespace {

// Halves away from zero, then at least 1. Callers keep value within int32.
std::int32_t RoundAtLeastOne(double value) {
    // 2.5 becomes 3, while 0.4 rounds to 0 and is raised to 1, so a very narrow page keeps a
    // visible side.
    const double rounded = std::round(value);
    return rounded >= 1 ? static_cast<std::int32_t>(rounded) : 1;
}

}  // namespace

RenderSizes ComputeRenderSizes(PageSize size, const RenderRequest& request) {
    const double w = size.width;
    const double h = size.height;
    const double longest = std::max(w, h);
    if (!std::isfinite(longest) || !std::isfinite(w) || !std::isfinite(h) || !(w > 0) || !(h > 0)) {
        throw std::runtime_error("Invalid PDF page size.");
    }
    const double dpiScale = request.dpi / 96.0;
    // Zoom 0 means fit: the smaller ratio lets the whole page show. A page of 816 × 1056 at zoom
    // 300 and 96 dpi has scale 3 and displays at 2448 × 3168, but 3072 / 1056 limits the rendering
    // to 2374 × 3072.
    const double scale = request.zoom != 0
                             ? request.zoom * dpiScale / 100
                             : std::min(request.height / h, request.width / w);
    const double displayScale = std::min(scale, MaxDisplaySide / longest);
    const double renderScale = std::min(displayScale, MaxPixelSide / longest);

    RenderSizes sizes;
    sizes.displayWidth = RoundAtLeastOne(w * displayScale);
    sizes.displayHeight = RoundAtLeastOne(h * displayScale);
    // Derived from the limited scale, so it tells the zoom really shown. The cap comes before
    // rounding to keep tiny pages within range.
    sizes.zoomPercent = RoundAtLeastOne(std::min(displayScale / dpiScale * 100, double{MaxZoomPercent}));
    sizes.pixelWidth = RoundAtLeastOne(w * renderScale);
    sizes.pixelHeight = RoundAtLeastOne(h * renderScale);
    return sizes;
}

PageBitmap RenderPage(PdfPage& page, const RenderRequest& request) {
    const RenderSizes sizes = ComputeRenderSizes(page.Size(), request);
    RenderedPixels rendered = page.Render(static_cast<std::uint32_t>(sizes.pixelWidth),
                                          static_cast<std::uint32_t>(sizes.pixelHeight));
    const auto inRange = [](std::int32_t side) { return side >= 1 && side <= MaxPixelSide; };
    if (!inRange(rendered.width) || !inRange(rendered.height)) {
        throw std::runtime_error("Invalid PDF bitmap size.");
    }
    // The size must match exactly, so a buffer with padded rows is refused too.
    if (rendered.pixels.data() == nullptr ||
        rendered.pixels.size() != static_cast<std::size_t>(rendered.width) * static_cast<std::size_t>(rendered.height) * 4) {
        throw std::runtime_error("Incomplete PDF bitmap.");
    }
    PageBitmap bitmap;
    bitmap.displayWidth = sizes.displayWidth;
    bitmap.displayHeight = sizes.displayHeight;
    bitmap.pixelWidth = rendered.width;
    bitmap.pixelHeight = rendered.height;
    bitmap.zoomPercent = sizes.zoomPercent;
    bitmap.pixels = std::move(rendered.pixels);
    return bitmap;
}

}  // namespace wendle
