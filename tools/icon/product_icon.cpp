/*
 * Draws the product mark as square images of several sizes and packs them into one ICO file held
 * in a string. For each size the mark's coordinates are scaled to pixels, and every pixel is
 * sampled on a fine grid: the samples inside the rounded square give its alpha, and their split
 * between stroke and fill gives its colour. The encoder writes a directory first and the images
 * after it, so the byte count computed for an image must match exactly what is later written for
 * it.
 */
#include "tools/icon/product_icon.h"

#include <algorithm>
#include <array>

#include "base/product_mark.h"

namespace wendle {

namespace {

constexpr int SamplesPerAxis = 8;
constexpr int SamplesPerPixel = SamplesPerAxis * SamplesPerAxis;

struct Point {
    double x;
    double y;
};

struct Segment {
    Point a;
    Point b;
};

// Projects p onto the segment's line and clamps the position t to the segment, so beyond an end
// the distance is to the end point, which gives strokes round ends and joints. A segment of zero
// length is measured as the point a. The result stays squared to spare a square root per sample.
double SquaredDistanceToSegment(Point p, const Segment& s) {
    const double dx = s.b.x - s.a.x;
    const double dy = s.b.y - s.a.y;
    const double lengthSquared = dx * dx + dy * dy;
    double t = lengthSquared > 0 ? ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / lengthSquared : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = p.x - (s.a.x + t * dx);
    const double ey = p.y - (s.a.y + t * dy);
    return ex * ex + ey * ey;
}

class MarkShapes {
public:
    explicit MarkShapes(std::int32_t size) {
        const ProductMark& mark = TheProductMark;
        size_ = size;
        // The width alone sets the scale for both axes, so the mark is taken to be square.
        scale_ = static_cast<double>(size) / (mark.right - mark.left);
        radius_ = mark.cornerDiameter * scale_ / 2;
        // The strokes thin out with the icon; below about 1.4 pixels the M
        // fades into the square at 16 pixels.
        const double width = std::max(mark.strokeWidth * scale_, 1.4);
        // Kept as the square of half the width, to compare directly with squared distances: a
        // width of 1.4 gives 0.49.
        halfWidthSquared_ = width * width / 4;
        AddPolyline(mark.letterM);
        AddPolyline(mark.arrowHead);
        AddPolyline(mark.arrowShaft);
    }

    bool InSquare(Point p) const {
        const double s = size_;
        // Clamping finds the nearest point of the inner square whose corners are the centres of
        // the corner arcs. With size 16 and radius 3, (1, 1) clamps to (3, 3) at squared distance
        // 8, within 9, so it is inside; (0.5, 0.5) gives 12.5 and is outside. The corner diameter
        // must not exceed the mark's width, or the clamp bounds would cross.
        const double cx = std::clamp(p.x, radius_, s - radius_);
        const double cy = std::clamp(p.y, radius_, s - radius_);
        if (p.x < 0 || p.y < 0 || p.x > s || p.y > s) return false;
        return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) <= radius_ * radius_;
    }

    bool InStroke(Point p) const {
        return std::any_of(segments_.begin(), segments_.end(), [&](const Segment& segment) {
            return SquaredDistanceToSegment(p, segment) <= halfWidthSquared_;
        });
    }

private:
    // A pen through header pixel (x, y) is centred on that pixel's middle.
    Point Map(PixelPoint point) const {
        const ProductMark& mark = TheProductMark;
        return {(point.x - mark.left + 0.5) * scale_, (point.y - mark.top + 0.5) * scale_};
    }

    template <std::size_t N>
    void AddPolyline(const std::array<PixelPoint, N>& points) {
        // N points give N - 1 segments; the line is not closed back to its first point.
        for (std::size_t i = 1; i < N; ++i) segments_.push_back({Map(points[i - 1]), Map(points[i])});
    }

    std::int32_t size_ = 0;
    double scale_ = 1;
    double radius_ = 0;
    double halfWidthSquared_ = 0;
    std::vector<Segment> segments_;
};

std::uint8_t Channel(std::uint32_t rgb, int shift) {
    return static_cast<std::uint8_t>((rgb >> shift) & 0xFF);
}

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Mask rows hold one bit per pixel, padded to a multiple of 4 bytes: 16 pixels take 4 bytes, 48
// take 8.
std::uint32_t MaskRowBytes(std::int32_t size) {
    return static_cast<std::uint32_t>((size + 31) / 32 * 4);
}

// Header, colour rows and mask rows together; for 16 pixels, 40 + 1024 + 64 = 1128 bytes.
std::uint32_t ImageBytes(const IconImage& image) {
    const auto size = static_cast<std::uint32_t>(image.size);
    return 40 + size * size * 4 + MaskRowBytes(image.size) * size;
}

}  // namespace

IconImage DrawProductIcon(std::int32_t size) {
    const MarkShapes shapes(size);
    // The vector starts zeroed, which pixels outside the square rely on, as the loop skips them.
    IconImage image{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size * size) * 4)};
    for (std::int32_t y = 0; y < size; ++y) {
        for (std::int32_t x = 0; x < size; ++x) {
            int inSquare = 0;
            int inStroke = 0;
            for (int sy = 0; sy < SamplesPerAxis; ++sy) {
                for (int sx = 0; sx < SamplesPerAxis; ++sx) {
                    // Samples sit at the centres of an 8 by 8 grid of cells, from 0.0625 to 0.9375
                    // across the pixel.
                    const Point p{x + (sx + 0.5) / SamplesPerAxis, y + (sy + 0.5) / SamplesPerAxis};
                    // Strokes count only inside the square, so they are clipped at its edge and
                    // inFill below cannot be negative.
                    if (!shapes.InSquare(p)) continue;
                    ++inSquare;
                    if (shapes.InStroke(p)) ++inStroke;
                }
            }
            auto* pixel = &image.rgba[static_cast<std::size_t>(y * size + x) * 4];
            if (inSquare == 0) continue;  // transparent black
            const int inFill = inSquare - inStroke;
            for (int c = 0; c < 3; ++c) {
                // Shifts of 16, 8 and 0 take red, green and blue in turn.
                const int shift = 16 - 8 * c;
                const int sum = inStroke * Channel(MarkStrokeColour, shift) + inFill * Channel(MarkFillColour, shift);
                // Averages over the samples inside the square, not all 64, so an edge pixel keeps
                // its full colour and only its alpha fades. Adding half the divisor rounds to
                // nearest.
                pixel[c] = static_cast<std::uint8_t>((sum + inSquare / 2) / inSquare);
            }
            // Coverage scaled to 0..255 and rounded: 32 of 64 samples give (8160 + 32) / 64 = 128,
            // and all 64 give 255.
            pixel[3] = static_cast<std::uint8_t>((inSquare * 255 + SamplesPerPixel / 2) / SamplesPerPixel);
        }
    }
    return image;
}

// Each image must hold size * size pixels of four bytes in RGBA order, top row first.
std::string EncodeIcon(std::span<const IconImage> images) {
    std::string out;
    PutLittleEndian(out, 0, 2);  // reserved
    PutLittleEndian(out, 1, 2);  // type: icon
    PutLittleEndian(out, static_cast<std::uint32_t>(images.size()), 2);
    // Image data begins after the 6-byte header and one 16-byte entry per image: at 70 for four
    // images.
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const IconImage& image : images) {
        // The directory has one byte per side, in which 0 stands for 256.
        const auto side = static_cast<std::uint32_t>(image.size >= 256 ? 0 : image.size);
        PutLittleEndian(out, side, 1);
        PutLittleEndian(out, side, 1);
        PutLittleEndian(out, 0, 1);   // no palette
        PutLittleEndian(out, 0, 1);   // reserved
        PutLittleEndian(out, 1, 2);   // planes
        PutLittleEndian(out, 32, 2);  // bits per pixel
        PutLittleEndian(out, ImageBytes(image), 4);
        PutLittleEndian(out, offset, 4);
        offset += ImageBytes(image);
    }
    for (const IconImage& image : images) {
        const auto size = static_cast<std::uint32_t>(image.size);
        // BITMAPINFOHEADER; the height counts the colour rows and the mask rows.
        PutLittleEndian(out, 40, 4);
        PutLittleEndian(out, size, 4);
        PutLittleEndian(out, size * 2, 4);
        PutLittleEndian(out, 1, 2);
        PutLittleEndian(out, 32, 2);
        PutLittleEndian(out, 0, 4);  // BI_RGB
        PutLittleEndian(out, ImageBytes(image) - 40, 4);
        // Two resolution fields and two palette counts, all left at zero.
        for (int i = 0; i < 4; ++i) PutLittleEndian(out, 0, 4);
        // Colour rows bottom-up, BGRA.
        for (std::uint32_t row = size; row-- > 0;) {
            for (std::uint32_t x = 0; x < size; ++x) {
                const auto* p = &image.rgba[(row * size + x) * 4];
                out += static_cast<char>(p[2]);
                out += static_cast<char>(p[1]);
                out += static_cast<char>(p[0]);
                out += static_cast<char>(p[3]);
            }
        }
        // The AND mask, for programs that ignore alpha: set where fully transparent.
        for (std::uint32_t row = size; row-- > 0;) {
            std::string bits(MaskRowBytes(image.size), '\0');
            for (std::uint32_t x = 0; x < size; ++x) {
                if (image.rgba[(row * size + x) * 4 + 3] == 0) {
                    // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte
                    // 1.
                    bits[x / 8] = static_cast<char>(bits[x / 8] | (0x80 >> (x % 8)));
                }
            }
            out += bits;
        }
    }
    return out;
}

std::string ProductIconFile() {
    const std::array images{DrawProductIcon(16), DrawProductIcon(32), DrawProductIcon(48),
                            DrawProductIcon(64)};
    return EncodeIcon(images);
}

}  // namespace wendle
