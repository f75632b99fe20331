// Type sizes every writer shares (the Reading view, Word and PDF), so that a
// document looks the same in each of them.
#pragma once

#include <array>

namespace wendle {

// Heading sizes in points; entry 0 is level 1.
inline constexpr std::array<int, 6> HeadingPointSizes{26, 21, 17, 15, 13, 12};

}  // namespace wendle
