// Inline runs as RTF groups, and the escaping every document character goes
// through.
#pragma once

#include <string>
#include <string_view>

#include "markdown/document_model.h"

namespace wendle {

std::string WriteRtfRuns(const InlineRuns& runs, bool forceBold);

// fieldInstruction: the quoted link target inside a HYPERLINK instruction.
std::string EscapeRtfText(std::u16string_view text, bool fieldInstruction);

// The same, appended to out: the document writer builds one string in a
// single pass through these.
void AppendRtfRuns(std::string& out, const InlineRuns& runs, bool forceBold);
void AppendEscapedRtfText(std::string& out, std::u16string_view text, bool fieldInstruction);

}  // namespace wendle
