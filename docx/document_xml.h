// word/document.xml: one paragraph or table per block, bookmarks on headings,
// list numbering references and the page setup (US Letter, one-inch margins).
#pragma once

#include <string>

#include "docx/word_export_state.h"
#include "docx/xml_output.h"
#include "markdown/document_model.h"

namespace wendle {

// The whole part as UTF-8. Fills state: heading bookmarks first, then link
// ids and list starts as it writes.
std::string BuildDocumentXml(const Document& blocks, WordExportState& state);

// The same bytes handed to sink piece by piece, never whole in memory.
void WriteDocumentXml(const Document& blocks, WordExportState& state, ByteSink& sink);

}  // namespace wendle
