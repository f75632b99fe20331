// A direct, slow transcription of the parsing rules: every rescan done the
// plain way, characters appended one at a time through AppendRun. The tests
// and the fuzz target compare the real parser with it; nothing else uses it.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "markdown/document_model.h"

namespace wendle::reference {

using References = std::map<std::u16string, std::u16string>;

void ParseInlines(InlineRuns& runs, std::u16string_view text, const References& references,
                  std::uint32_t style, std::u16string_view link, int depth);

Document ParseMarkdown(std::u16string_view text);

}  // namespace wendle::reference
