/*
 * Draws the picture of a page and turns it into bytes and back. GeometryFor derives the layout
 * from the size alone, so whoever knows the size can work out where the marks must be. Encode and
 * Decode share a 12-byte header and must change together.
 */
#include "tests/viewer/stand_in/picture.h"

#include <algorithm>
#include <cstring>

namespace wendle::stand_in {
namespace {

void Put32(std::string& out, std::uint32_t value) {
    // Lowest byte first: 816, or 0x330, becomes 30 03 00 00.
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::uint32_t Get32(std::string_view in, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(in[at + static_cast<std::size_t>(i)]);
    return value;
}

}  // namespace

PictureGeometry GeometryFor(int width, int height) {
    const int shorter = std::min(width, height);
    PictureGeometry g{};
    // At least 1, so that tiny pictures keep their marks and DrawPage never divides by a zero
    // barWidth. For 816x1056 the marker is 81, barWidth 20, barsLeft 102 and the bars run from 396
    // to 660.
    g.marker = std::max(1, shorter / 10);
    g.barWidth = std::max(1, width / 40);
    g.barsLeft = width / 8;
    g.barsTop = height * 3 / 8;
    g.barsBottom = height * 5 / 8;
    return g;
}

Bitmap DrawPage(std::uint32_t width, std::uint32_t height, std::uint32_t background, std::uint32_t pageNumber) {
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.bgra.resize(static_cast<std::size_t>(width) * height * 4);
    const auto w = static_cast<int>(width);
    const auto h = static_cast<int>(height);
    const PictureGeometry g = GeometryFor(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t colour = background;
            if (x >= g.marker && x < 2 * g.marker && y >= g.marker && y < 2 * g.marker) colour = MarkerColour;
            // Even slots are bars, odd ones gaps: at width 816, page 2 has bars at x 102 to 121
            // and 142 to 161. Division rounds towards zero, so x just left of barsLeft also gives
            // slot 0 and needs its own test.
            const int bar = (x - g.barsLeft) / g.barWidth;
            if (x >= g.barsLeft && bar % 2 == 0 && bar / 2 < static_cast<int>(pageNumber) && y >= g.barsTop &&
                y < g.barsBottom) {
                colour = BarColour;
            }
            std::uint8_t* p = &bitmap.bgra[(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4];
            p[0] = static_cast<std::uint8_t>(colour & 0xFF);
            p[1] = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
            p[2] = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
            p[3] = 0xFF;
        }
    }
    return bitmap;
}

std::string Encode(const Bitmap& bitmap) {
    std::string out = "WSIB";
    Put32(out, bitmap.width);
    Put32(out, bitmap.height);
    out.append(reinterpret_cast<const char*>(bitmap.bgra.data()), bitmap.bgra.size());
    return out;
}

std::optional<Bitmap> Decode(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "WSIB") return std::nullopt;
    Bitmap bitmap;
    bitmap.width = Get32(bytes, 4);
    bitmap.height = Get32(bytes, 8);
    const std::size_t size = static_cast<std::size_t>(bitmap.width) * bitmap.height * 4;
    // Checked before the buffer is allocated; the subtraction cannot wrap, as at least 12 bytes
    // are there. Extra bytes after the pixels are ignored.
    if (bitmap.width == 0 || bitmap.height == 0 || bytes.size() - 12 < size) return std::nullopt;
    bitmap.bgra.resize(size);
    std::memcpy(bitmap.bgra.data(), bytes.data() + 12, size);
    return bitmap;
}

}  // namespace wendle::stand_in
