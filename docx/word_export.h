// Export to Word: the document as a .docx package, written atomically.
#pragma once

#include <string>

#include "markdown/document_model.h"

namespace wendle {

// Writes the package to path or raises a runtime error with the user-facing
// message; on failure an existing file at path is left as it was.
void ExportWordDocument(const std::u16string& path, const Document& blocks);

}  // namespace wendle
