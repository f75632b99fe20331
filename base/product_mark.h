// The product mark: a white M and a downward arrow on a rounded square. The
// header paints it and tools/icon draws the application icon from the same
// shapes, so both stay one design. Coordinates are header pixels at 96 DPI.
#pragma once

#include <array>
#include <cstdint>

#include "base/screen_units.h"

namespace wendle {

struct ProductMark {
    // Rounded square, right and bottom exclusive as in GDI's RoundRect.
    std::int32_t left = 23;
    std::int32_t top = 15;
    std::int32_t right = 56;
    std::int32_t bottom = 48;
    std::int32_t cornerDiameter = 9;
    std::int32_t strokeWidth = 2;
    std::array<PixelPoint, 5> letterM{{{30, 37}, {30, 26}, {35, 32}, {40, 26}, {40, 37}}};
    std::array<PixelPoint, 3> arrowHead{{{44, 33}, {47, 37}, {50, 33}}};
    std::array<PixelPoint, 2> arrowShaft{{{47, 37}, {47, 26}}};
};

inline constexpr ProductMark TheProductMark{};

// Colours as 0xRRGGBB.
inline constexpr std::uint32_t MarkFillColour = 0x192739;
inline constexpr std::uint32_t MarkStrokeColour = 0xFFFFFF;

}  // namespace wendle
