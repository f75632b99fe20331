// The zoom both views share: steps of 10 percentage points between 60 % and
// 200 %, with Actual Size back at 100 %.
#pragma once

#include <cstdint>

namespace wendle {

inline constexpr std::int32_t DefaultZoom = 100;
inline constexpr std::int32_t MinimumZoom = 60;
inline constexpr std::int32_t MaximumZoom = 200;
inline constexpr std::int32_t ZoomStep = 10;

// delta 0 means Actual Size; any other delta is added and the sum limited to
// the range.
std::int32_t ZoomAfter(std::int32_t zoom, std::int32_t delta) noexcept;

// The ratio a rich-edit control is given for a zoom percentage.
struct ZoomRatio {
    std::int32_t numerator = 0;
    std::int32_t denominator = 0;
    friend bool operator==(const ZoomRatio&, const ZoomRatio&) = default;
};
ZoomRatio ViewZoomRatio(std::int32_t zoom) noexcept;

}  // namespace wendle
