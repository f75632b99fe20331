/*
 * Scales lengths written at 96 DPI with integer arithmetic only: Scale passes the DPI as
 * multiplier and DefaultDpi as divisor to MulDivRounded, which divides 64-bit magnitudes and
 * restores the sign last.
 */
#include "app/scale.h"

#include <limits>

namespace wendle {

std::int32_t MulDivRounded(std::int32_t a, std::int32_t b, std::int32_t c) noexcept {
    if (c == 0) return -1;
    // Two 32-bit factors always fit a 64-bit product, so negating it below cannot overflow.
    const std::int64_t product = std::int64_t{a} * std::int64_t{b};
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude = product < 0 ? -product : product;
    const std::int64_t divisor = c < 0 ? -std::int64_t{c} : std::int64_t{c};
    // Half the divisor turns truncation into rounding: 7 at 144 DPI gives (1008 + 48) / 96 = 11
    // for 10.5, and −7 gives −11.
    const std::int64_t rounded = (magnitude + divisor / 2) / divisor;
    const std::int64_t result = negative ? -rounded : rounded;
    if (result > std::numeric_limits<std::int32_t>::max() ||
        result < std::numeric_limits<std::int32_t>::min()) {
        return -1;
    }
    return static_cast<std::int32_t>(result);
}

std::int32_t Scale(std::int32_t length, std::uint32_t dpi) noexcept {
    // A DPI beyond 32 bits signed cannot come from the system; clamp instead of wrapping.
    const auto signedDpi = dpi > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())
                               ? std::numeric_limits<std::int32_t>::max()
                               : static_cast<std::int32_t>(dpi);
    return MulDivRounded(length, signedDpi, static_cast<std::int32_t>(DefaultDpi));
}

}  // namespace wendle
