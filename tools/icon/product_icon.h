// The application icon, drawn from the product mark's shapes: the rounded
// square filled, the M and the arrow as round-capped strokes, anti-aliased by
// counting sub-pixel samples. Integer sample counts keep the output identical
// on every machine, so the committed icon can be checked against it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wendle {

// Straight (not premultiplied) RGBA, rows top to bottom.
struct IconImage {
    std::int32_t size = 0;
    std::vector<std::uint8_t> rgba;
};

IconImage DrawProductIcon(std::int32_t size);

// A .ico file with one 32-bit BMP-format image per size, in the given order.
std::string EncodeIcon(std::span<const IconImage> images);

// What base/product_mark.ico holds: 16, 32, 48 and 64 pixels.
std::string ProductIconFile();

}  // namespace wendle
