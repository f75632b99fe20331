// The two fixed-form parts beside the body: word/styles.xml (document defaults
// and the heading styles Heading1 to Heading6) and word/numbering.xml (bullet
// and decimal list definitions and their instances). Both are ASCII.
#pragma once

#include <map>
#include <string>

namespace wendle {

// Heading sizes in points for levels 1 to 6, shared with the Reading view.
inline constexpr int HeadingPointSizes[7] = {0, 26, 21, 17, 15, 13, 12};

// The same bytes for every document.
std::string BuildStylesXml();

// listStarts: numbering instance id (2 and up) -> start number.
std::string BuildNumberingXml(const std::map<int, int>& listStarts);

}  // namespace wendle
