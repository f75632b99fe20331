/*
 * Holds the viewer's rules for zoom, wheel, labels and buttons as functions of their arguments
 * alone, so the caller must pass in the current state and store what comes back. A wheel message
 * takes two calls: SplitWheel turns the delta into whole notches and a remainder to keep, then
 * DecideWheel turns a nonzero notch count into an action. A page count of 0 switches off zoom
 * steps and buttons and changes both labels.
 */
#include "viewer/viewer_navigation.h"

#include <algorithm>
#include <cmath>

#include "viewer/viewer_layout.h"

namespace wendle {
namespace {

// The loop runs at least once, so 0 gives "0" and not an empty string.
std::u16string Decimal(std::uint64_t value) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

std::u16string SignedDecimal(std::int32_t value) {
    if (value >= 0) return Decimal(static_cast<std::uint64_t>(value));
    // Widened before the minus sign, because the lowest 32-bit value has no positive counterpart
    // in 32 bits.
    return u"-" + Decimal(static_cast<std::uint64_t>(-std::int64_t{value}));
}

}  // namespace

std::optional<std::int32_t> SteppedZoom(std::int32_t zoom, std::int32_t shownZoomPercent,
                                        std::uint32_t pageCount, ZoomDirection direction) noexcept {
    const double base = zoom != FitZoom ? zoom : shownZoomPercent;
    // From 110, In gives 137.5, rounded to 138; Out gives 88.
    const double stepped = std::round(base * (direction == ZoomDirection::In ? 1.25 : 0.8));
    if (pageCount == 0) return std::nullopt;
    const auto value = static_cast<std::int32_t>(std::clamp(stepped, double{MinZoom}, double{MaxZoom}));
    // At 400, In computes 500, is clamped back to 400 and yields nothing. In fit mode zoom is 0,
    // so the clamped value always differs.
    if (value == zoom) return std::nullopt;
    return value;
}

WheelSteps SplitWheel(std::int32_t remainder, std::int32_t delta) noexcept {
    // Division truncates towards zero: 90 + 60 gives 1 step and 30 left, -50 - 100 gives -1 and
    // -30.
    const std::int64_t sum = std::int64_t{remainder} + delta;
    return {static_cast<std::int32_t>(sum / WheelNotch), static_cast<std::int32_t>(sum % WheelNotch)};
}

WheelEffect DecideWheel(std::int32_t steps, bool horizontal, bool control, bool shift, bool pageFits,
                        std::uint32_t dpi) noexcept {
    if (control) return {steps > 0 ? WheelAction::ZoomIn : WheelAction::ZoomOut, 0};
    const std::int32_t distance = steps * Scale(WheelScroll, dpi);
    if (horizontal) return {WheelAction::ScrollHorizontally, distance};
    // Positive steps mean up or left here but right on a horizontal wheel, hence the opposite
    // sign.
    if (shift) return {WheelAction::ScrollHorizontally, -distance};
    if (pageFits) return {steps > 0 ? WheelAction::PreviousPage : WheelAction::NextPage, 0};
    return {WheelAction::ScrollVertically, -distance};
}

std::u16string PageLabel(std::uint32_t page, std::uint32_t pageCount) {
    if (pageCount == 0) return u"Unable to open";
    return u"Page " + Decimal(std::uint64_t{page} + 1) + u" of " + Decimal(pageCount);
}

std::u16string ZoomLabel(std::int32_t zoom, std::uint32_t pageCount) {
    if (pageCount == 0) return {};
    if (zoom == FitZoom) return u"Fit page";
    return SignedDecimal(zoom) + u"%";
}

ToolbarEnabling ButtonStates(std::uint32_t page, std::uint32_t pageCount, std::int32_t zoom) noexcept {
    ToolbarEnabling states;
    if (pageCount == 0) return states;
    states.previous = page > 0;
    states.next = std::uint64_t{page} + 1 < pageCount;
    states.zoomIn = zoom < MaxZoom;
    // FitZoom is 0, below MinZoom, so it needs its own test.
    states.zoomOut = zoom == FitZoom || zoom > MinZoom;
    states.fitPage = true;
    return states;
}

}  // namespace wendle
