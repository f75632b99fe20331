// Type sizes and spacing every writer shares (the Reading view, Word and
// PDF), so that a document looks the same in each of them.
#pragma once

#include <array>

namespace wendle {

// Heading sizes in points; entry 0 is level 1.
inline constexpr std::array<int, 6> HeadingPointSizes{26, 21, 17, 15, 13, 12};

// Body text size: 11.5 points, kept in half-points as Rich Text and Word
// write it.
inline constexpr int BodyHalfPoints = 23;
inline constexpr float BodyPointSize = BodyHalfPoints / 2.0f;

// Paragraph spacing of the Reading view and Word, in twips; body lines are
// spaced 290/240 of single.
inline constexpr int BodySpaceAfterTwips = 155;
inline constexpr int BodyLineSpacing240ths = 290;
inline constexpr int HeadingSpaceBeforeTwips = 205;
inline constexpr int HeadingSpaceAfterTwips = 105;

}  // namespace wendle
