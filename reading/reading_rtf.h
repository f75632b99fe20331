// The Reading view's Rich Text: the whole document as printable-ASCII RTF.
#pragma once

#include <array>
#include <string>

#include "markdown/document_model.h"

namespace wendle {

// Heading sizes in points for levels 1 to 6, shared with the Word styles.
inline constexpr std::array<int, 6> HeadingPointSizes{26, 21, 17, 15, 13, 12};

std::string BuildReadingRtf(const Document& blocks);

}  // namespace wendle
