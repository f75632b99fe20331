// Geometry and colours of the painted chrome: the header band with the
// product mark and name, the status band with its two texts, and the two
// header buttons. Lengths are at 96 DPI until scaled here.
#pragma once

#include <cstdint>

#include "base/screen_units.h"

namespace wendle {

namespace chrome_colour {  // 0xRRGGBB
inline constexpr std::uint32_t ClientBackground = 0xFFFFFF;
inline constexpr std::uint32_t Band = 0xF2F5F9;
inline constexpr std::uint32_t Separator = 0xDBE2EB;
inline constexpr std::uint32_t Ink = 0x192739;
inline constexpr std::uint32_t StatusText = 0x4D5E72;
inline constexpr std::uint32_t Primary = 0x1F4D8C;
inline constexpr std::uint32_t White = 0xFFFFFF;
}  // namespace chrome_colour

// The header band, and the one-pixel separator under it (one pixel at every DPI).
PixelRect HeaderBand(std::int32_t clientWidth, std::uint32_t dpi) noexcept;
PixelRect HeaderSeparator(std::int32_t clientWidth, std::uint32_t dpi) noexcept;

// Client height less Scale(34), or 0 when that would be below 1: a window too
// low for both bands shows the status band over the header.
std::int32_t StatusBandTop(std::int32_t clientHeight, std::uint32_t dpi) noexcept;
PixelRect StatusBand(std::int32_t clientWidth, std::int32_t clientHeight, std::uint32_t dpi) noexcept;
PixelRect StatusSeparator(std::int32_t clientWidth, std::int32_t clientHeight,
                          std::uint32_t dpi) noexcept;

// Text rectangles; in a narrow window the first two become empty or inverted
// and draw nothing.
PixelRect TitleTextRect(std::int32_t clientWidth, std::uint32_t dpi) noexcept;
PixelRect LeftStatusTextRect(std::int32_t clientWidth, std::int32_t clientHeight,
                             std::uint32_t dpi) noexcept;
PixelRect RightStatusTextRect(std::int32_t clientWidth, std::int32_t clientHeight,
                              std::uint32_t dpi) noexcept;

// The header buttons, drawn by the program.
enum class HeaderButtonKind { Primary, Secondary };

struct HeaderButtonColours {
    std::uint32_t fill = 0;
    std::uint32_t border = 0;
    std::uint32_t text = 0;
    friend bool operator==(const HeaderButtonColours&, const HeaderButtonColours&) = default;
};

HeaderButtonColours ButtonColours(HeaderButtonKind kind, bool pressed) noexcept;

// Control ids of the header buttons; the Open button is the primary one.
inline constexpr std::int32_t OpenButtonId = 136;
inline constexpr std::int32_t ExportButtonId = 137;

}  // namespace wendle
