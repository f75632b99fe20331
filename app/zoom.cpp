#include "app/zoom.h"

#include <algorithm>

namespace wendle {

std::int32_t ZoomAfter(std::int32_t zoom, std::int32_t delta) noexcept {
    if (delta == 0) return DefaultZoom;
    // 64-bit sum: no delta can overflow it.
    const std::int64_t sum = std::int64_t{zoom} + delta;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, MinimumZoom, MaximumZoom));
}

ZoomRatio ViewZoomRatio(std::int32_t zoom) noexcept {
    return {zoom / 5, 20};
}

}  // namespace wendle
