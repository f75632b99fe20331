// Screen lengths are written at 96 DPI and scaled to the window's DPI.
#pragma once

#include <cstdint>

namespace wendle {

inline constexpr std::uint32_t DefaultDpi = 96;

// a × b ÷ c rounded to the nearest integer, halves away from zero; −1 when c is
// 0 or the result does not fit in 32 bits. The same rounding as the system's
// MulDiv, so that painted and laid-out lengths agree with GDI's.
std::int32_t MulDivRounded(std::int32_t a, std::int32_t b, std::int32_t c) noexcept;

// A length given at 96 DPI, at the window's DPI.
std::int32_t Scale(std::int32_t length, std::uint32_t dpi) noexcept;

}  // namespace wendle
