// One page into one bitmap at the size a request asks for.
#pragma once

#include <cstdint>

#include "viewer/page_bitmap.h"
#include "viewer/pdf_source.h"
#include "viewer/render_queue.h"

namespace wendle {

// No side is drawn larger than this many pixels ...
inline constexpr double MaxDisplaySide = 16384;
// ... nor rendered larger than this; bigger displays are stretched when painted.
inline constexpr double MaxPixelSide = 3072;
inline constexpr std::int32_t MaxZoomPercent = 10000;

struct RenderSizes {
    std::int32_t displayWidth = 0;
    std::int32_t displayHeight = 0;
    std::int32_t zoomPercent = 0;
    std::int32_t pixelWidth = 0;
    std::int32_t pixelHeight = 0;
};

// The display and pixel sizes for a page of the given size (1/96 inch) and a
// request; raises "Invalid PDF page size." for a size that is not positive
// and finite.
RenderSizes ComputeRenderSizes(PageSize size, const RenderRequest& request);

// Raises "Invalid PDF bitmap size." or "Incomplete PDF bitmap." when the
// rasteriser returns something other than the asked-for buffer.
PageBitmap RenderPage(PdfPage& page, const RenderRequest& request);

}  // namespace wendle
