// The Reading view's Rich Text: the whole document as printable-ASCII RTF.
#pragma once

#include <string>

#include "markdown/document_model.h"

namespace wendle {

std::string BuildReadingRtf(const Document& blocks);

}  // namespace wendle
