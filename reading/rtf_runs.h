// Inline runs as RTF groups, and the escaping every document character goes
// through.
#pragma once

#include <string>
#include <string_view>

#include "markdown/document_model.h"
#include "markdown/link_spans.h"

namespace wendle {

// Raised when a document repeats its link targets so often that the Reading
// view's text would grow out of proportion to the document.
inline constexpr std::string_view RtfLinksTooLong =
    "The document repeats its link targets too often to be shown.";

// What the runs are the text of: a heading's and a table header's runs are
// bold throughout, and code in a heading keeps the heading's size.
enum class RtfRunsOf { Text, TableHeader, Heading };

std::string WriteRtfRuns(const InlineRuns& runs, RtfRunsOf of);

// fieldInstruction: the quoted link target inside a HYPERLINK instruction.
std::string EscapeRtfText(std::u16string_view text, bool fieldInstruction);

// The same, appended to out: the document writer builds one string in a
// single pass through these.
void AppendRtfRuns(std::string& out, const InlineRuns& runs, RtfRunsOf of);
// With a budget that spans the whole document: raises RtfLinksTooLong when
// link targets are repeated beyond it.
void AppendRtfRuns(std::string& out, const InlineRuns& runs, RtfRunsOf of, LinkRepeatBudget& budget);
void AppendEscapedRtfText(std::string& out, std::u16string_view text, bool fieldInstruction);

}  // namespace wendle
