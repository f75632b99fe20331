/*
 * Turns the client size and DPI into the rectangles PaintChrome fills and writes in, and picks the
 * header buttons' colours. Client sizes are already pixels, so only the fixed lengths go through
 * Scale. The status functions share StatusBandTop, which keeps the band, its separator and its
 * texts together.
 */
#include "app/chrome_geometry.h"

#include "base/screen_units.h"

namespace wendle {

namespace {
constexpr std::int32_t HeaderHeight = 64;
constexpr std::int32_t StatusHeight = 34;
constexpr std::int32_t RightReserve = 195;  // buttons in the header, zoom text in the status band
}  // namespace

PixelRect HeaderBand(std::int32_t clientWidth, std::uint32_t dpi) noexcept {
    return {0, 0, clientWidth, Scale(HeaderHeight, dpi)};
}

PixelRect HeaderSeparator(std::int32_t clientWidth, std::uint32_t dpi) noexcept {
    const std::int32_t top = Scale(HeaderHeight, dpi);
    return {0, top, clientWidth, top + 1};
}

std::int32_t StatusBandTop(std::int32_t clientHeight, std::uint32_t dpi) noexcept {
    const std::int32_t top = clientHeight - Scale(StatusHeight, dpi);
    // At 96 DPI a client height of 600 gives 566, while 20 gives -14 and so 0.
    return top < 1 ? 0 : top;
}

PixelRect StatusBand(std::int32_t clientWidth, std::int32_t clientHeight, std::uint32_t dpi) noexcept {
    return {0, StatusBandTop(clientHeight, dpi), clientWidth, clientHeight};
}

PixelRect StatusSeparator(std::int32_t clientWidth, std::int32_t clientHeight,
                          std::uint32_t dpi) noexcept {
    const std::int32_t top = StatusBandTop(clientHeight, dpi);
    return {0, top, clientWidth, top + 1};
}

PixelRect TitleTextRect(std::int32_t clientWidth, std::uint32_t dpi) noexcept {
    // At 96 DPI a width of 800 gives 66 to 605; at 261 both edges are 66 and DrawChromeText skips
    // the title.
    return {Scale(66, dpi), 0, clientWidth - Scale(RightReserve, dpi), Scale(HeaderHeight, dpi)};
}

PixelRect LeftStatusTextRect(std::int32_t clientWidth, std::int32_t clientHeight,
                             std::uint32_t dpi) noexcept {
    return {Scale(25, dpi), StatusBandTop(clientHeight, dpi), clientWidth - Scale(RightReserve, dpi),
            clientHeight};
}

PixelRect RightStatusTextRect(std::int32_t clientWidth, std::int32_t clientHeight,
                              std::uint32_t dpi) noexcept {
    // Both edges hang on the client's right side, so the width stays 170 at 96 DPI in any window.
    return {clientWidth - Scale(194, dpi), StatusBandTop(clientHeight, dpi),
            clientWidth - Scale(24, dpi), clientHeight};
}

HeaderButtonColours ButtonColours(HeaderButtonKind kind, bool pressed) noexcept {
    using namespace chrome_colour;
    switch (kind) {
        case HeaderButtonKind::Primary:
            return {pressed ? Ink : Primary, Primary, White};
        case HeaderButtonKind::Secondary:
            return {pressed ? Separator : White, Separator, Ink};
    }
    // Reached only by a value outside the enum; all three colours are then 0, black.
    return {};
}

}  // namespace wendle
