// The Reading view's Rich Text: the whole document as printable-ASCII RTF.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "markdown/document_model.h"

namespace wendle {

std::string BuildReadingRtf(const Document& blocks);

// The same bytes, handed to emit in pieces of about a mebibyte as they are
// written, so that a large document's RTF is never held whole.
void StreamReadingRtf(const Document& blocks, const std::function<void(std::string_view)>& emit);

}  // namespace wendle
