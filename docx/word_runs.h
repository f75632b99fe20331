// WordprocessingML runs (w:r) for a sequence of inline runs, with hyperlinks
// to external targets (relationship ids) and to heading bookmarks.
#pragma once

#include <string>
#include <string_view>

#include "docx/word_export_state.h"
#include "docx/xml_output.h"
#include "markdown/document_model.h"

namespace wendle {

// The runs' XML in order; empty for no runs. Registers every external target
// it links in state.links.
std::string WriteWordRuns(WordExportState& state, const InlineRuns& runs);

// Same, appended to out.
void AppendWordRuns(XmlOutput& out, WordExportState& state, const InlineRuns& runs);

// Text escaped for XML character data and attribute values, as UTF-8. Drops
// the code units XML cannot hold (controls other than tab and LF, U+FFFE,
// U+FFFF).
std::string EscapeXmlText(std::u16string_view text);

// Same, appended to out.
void AppendEscapedXmlText(std::string& out, std::u16string_view text);

}  // namespace wendle
