// Export to Word: the document as a .docx package, written atomically.
#pragma once

#include <string>
#include <string_view>

#include "markdown/document_model.h"

namespace wendle {

// Writes the package to path or raises a runtime error with the user-facing
// message; on failure an existing file at path is left as it was.
void ExportWordDocument(const std::u16string& path, const Document& blocks);

// The same package from Markdown text, which is parsed as the body is
// written, so that the document's model is never held whole. It is parsed
// twice: first for the headings, which links anywhere in the body may name.
void ExportMarkdownAsWordDocument(const std::u16string& path, std::u16string_view markdown);

}  // namespace wendle
