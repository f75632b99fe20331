// Where the main window's children go for a client size and DPI. The views
// fill the middle band between the painted header and status band; the text
// column inside them is at most 850 pixels wide (at 96 DPI) and centred.
#pragma once

#include <cstdint>

#include "base/screen_units.h"

namespace wendle {

// Left and right text margin of both views: Scale(8) plus the larger of
// Scale(22) and half of what the client width exceeds Scale(850) by.
std::int32_t TextMargin(std::int32_t clientWidth, std::uint32_t dpi) noexcept;

// Height of both views: the client height less the header and status bands,
// never below 1.
std::int32_t ViewHeight(std::int32_t clientHeight, std::uint32_t dpi) noexcept;

struct ChildLayout {
    PixelRect views;  // the editor and the Reading view share it
    std::int32_t textMargin = 0;
    PixelRect openButton;
    PixelRect exportButton;
    friend bool operator==(const ChildLayout&, const ChildLayout&) = default;
};

ChildLayout LayoutForClient(std::int32_t clientWidth, std::int32_t clientHeight,
                            std::uint32_t dpi) noexcept;

// The smallest size the user can drag the main window to.
PixelSize MinimumTrackSize(std::uint32_t dpi) noexcept;

}  // namespace wendle
