// The viewer's decisions about zoom, the wheel, the labels and which toolbar
// buttons work. The window applies them; they are plain functions so that
// every rule is tested without a window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace wendle {

inline constexpr std::int32_t FitZoom = 0;
inline constexpr std::int32_t MinZoom = 10;
inline constexpr std::int32_t MaxZoom = 400;
inline constexpr std::int32_t WheelNotch = 120;

enum class ZoomDirection : std::uint8_t { In, Out };

// The next zoom one step in (a quarter more) or out (a fifth less), from zoom
// or, in fit mode, from what fitting amounted to (shownZoomPercent). Nothing
// when there are no pages or the step changes nothing.
std::optional<std::int32_t> SteppedZoom(std::int32_t zoom, std::int32_t shownZoomPercent,
                                        std::uint32_t pageCount, ZoomDirection direction) noexcept;

// Whole notches in the remainder plus the new delta, and the rest kept for
// the next message (with the sum's sign).
struct WheelSteps {
    std::int32_t steps = 0;
    std::int32_t remainder = 0;
    bool operator==(const WheelSteps&) const = default;
};
WheelSteps SplitWheel(std::int32_t remainder, std::int32_t delta) noexcept;

// What a wheel message of steps (not 0) does.
enum class WheelAction { ZoomIn, ZoomOut, PreviousPage, NextPage, ScrollHorizontally, ScrollVertically };
struct WheelEffect {
    WheelAction action = WheelAction::ScrollVertically;
    std::int32_t scrollBy = 0;  // pixels added to the scroll position, for the two scroll actions
    bool operator==(const WheelEffect&) const = default;
};
// pageFits: a page image is shown and it, with its margins, fits the work
// area's height. Ctrl zooms one step however many notches; Shift turns the
// vertical wheel horizontal.
WheelEffect DecideWheel(std::int32_t steps, bool horizontal, bool control, bool shift, bool pageFits,
                        std::uint32_t dpi) noexcept;

// "Page 3 of 12"; "Unable to open" without pages.
std::u16string PageLabel(std::uint32_t page, std::uint32_t pageCount);
// "125%", "Fit page" in fit mode; empty without pages.
std::u16string ZoomLabel(std::int32_t zoom, std::uint32_t pageCount);

struct ToolbarEnabling {
    bool previous = false;
    bool next = false;
    bool zoomOut = false;
    bool zoomIn = false;
    bool fitPage = false;
    bool operator==(const ToolbarEnabling&) const = default;
};
ToolbarEnabling ButtonStates(std::uint32_t page, std::uint32_t pageCount, std::int32_t zoom) noexcept;

}  // namespace wendle
