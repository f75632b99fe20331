// ParseMarkdown: the whole text to the flat document model. Never fails:
// whatever matches no rule is literal paragraph text.
#pragma once

#include <string_view>

#include "markdown/document_model.h"

namespace wendle {

Document ParseMarkdown(std::u16string_view text);

}  // namespace wendle
