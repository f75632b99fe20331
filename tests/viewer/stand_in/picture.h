// The stand-in engine's picture of a page, which the tests look for on the
// screen: the background colour the caller asked for, a red square in the
// top-left corner (so a picture turned upside down or mirrored shows), and
// the page's number as that many black bars across the middle.
//
// Also the stand-in's bitmap encoding, which only its own decoder reads:
// "WSIB", width and height as 32-bit little-endian numbers, then the pixels
// as blue, green, red and alpha bytes, rows from the top.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendle::stand_in {

inline constexpr std::uint32_t MarkerColour = 0xFF0000;  // 0xRRGGBB
inline constexpr std::uint32_t BarColour = 0x000000;

struct PictureGeometry {
    int marker;    // side of the corner square, at (marker, marker)
    int barWidth;  // bars and gaps
    int barsLeft;
    int barsTop;
    int barsBottom;
};
PictureGeometry GeometryFor(int width, int height);

struct Bitmap {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> bgra;
};

// background as 0xRRGGBB; pageNumber counts from 1.
Bitmap DrawPage(std::uint32_t width, std::uint32_t height, std::uint32_t background, std::uint32_t pageNumber);

std::string Encode(const Bitmap& bitmap);
std::optional<Bitmap> Decode(std::string_view bytes);

}  // namespace wendle::stand_in
