// Screen lengths and rectangles of both window kinds. Lengths are written at
// 96 DPI and scaled to the window's DPI with the system's MulDiv rule, so that
// painted and laid-out lengths agree with GDI's.
#pragma once

#include <cstdint>
#include <limits>

namespace wendle {

inline constexpr std::uint32_t DefaultDpi = 96;

// a × b ÷ c rounded to the nearest integer, halves away from zero; −1 when c is
// 0 or the result does not fit in 32 bits, as the system's MulDiv.
constexpr std::int32_t MulDivRounded(std::int32_t a, std::int32_t b, std::int32_t c) noexcept {
    if (c == 0) return -1;
    const std::int64_t product = std::int64_t{a} * std::int64_t{b};
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude = product < 0 ? -product : product;
    const std::int64_t divisor = c < 0 ? -std::int64_t{c} : std::int64_t{c};
    const std::int64_t rounded = (magnitude + divisor / 2) / divisor;
    const std::int64_t result = negative ? -rounded : rounded;
    if (result > std::numeric_limits<std::int32_t>::max() || result < std::numeric_limits<std::int32_t>::min()) {
        return -1;
    }
    return static_cast<std::int32_t>(result);
}

// A length given at 96 DPI, at the window's DPI.
constexpr std::int32_t Scale(std::int32_t length, std::uint32_t dpi) noexcept {
    // A DPI beyond 32 bits signed cannot come from the system; clamp instead of wrapping.
    const auto signedDpi = dpi > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())
                               ? std::numeric_limits<std::int32_t>::max()
                               : static_cast<std::int32_t>(dpi);
    return MulDivRounded(length, signedDpi, static_cast<std::int32_t>(DefaultDpi));
}

// A rectangle in client pixels, the same shape as the system's RECT but
// usable in the portable layout code.
struct PixelRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    constexpr std::int32_t width() const noexcept { return right - left; }
    constexpr std::int32_t height() const noexcept { return bottom - top; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct PixelSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct PixelPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

}  // namespace wendle
