// The two fixed-form parts beside the body: word/styles.xml (document defaults
// and the heading styles Heading1 to Heading6) and word/numbering.xml (bullet
// and decimal list definitions and their instances). Both are ASCII.
#pragma once

#include <map>
#include <string>

namespace wendle {

// List geometry in twips, the same in the numbering definitions and on the
// list paragraphs so that markers and text line up: the text of level k (0
// to 8, the levels Word has) starts ListBaseIndentTwips + k * ListStepTwips in
// from the margin or quote indent, its marker ListHangingTwips left of that.
inline constexpr int ListLevelCount = 9;
inline constexpr int ListBaseIndentTwips = 360;
inline constexpr int ListStepTwips = 340;
inline constexpr int ListHangingTwips = 280;

// The same bytes for every document.
std::string BuildStylesXml();

// listStarts: numbering instance id (2 and up) -> start number.
std::string BuildNumberingXml(const std::map<int, int>& listStarts);

}  // namespace wendle
