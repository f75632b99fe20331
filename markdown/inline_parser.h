// ParseInlines: the text of one paragraph, heading, list item or table cell
// to inline runs (emphasis, code spans, links, autolinks, escapes, character
// references). Never fails: whatever matches no rule is literal text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "markdown/document_model.h"
#include "markdown/inline_lookahead.h"
#include "markdown/link_references.h"

namespace wendle {

// Emphasis and links nested deeper than this are appended as plain text with
// the style and link reached; it bounds the recursion and the rescans.
constexpr int kMaxInlineDepth = 16;

// Appends the runs of text to runs with the given style and link on top.
void ParseInlines(InlineRuns& runs, std::u16string_view text, const LinkReferences& references,
                  std::uint32_t style = 0, std::u16string_view link = {}, int depth = 0,
                  InlineLookahead lookahead = InlineLookahead::Adaptive);

// Takes the runs parsed so far while a long text is still being parsed, for
// a writer that need not hold them all. Take may remove runs from the front
// but must leave the last one, which the next piece may merge into.
class RunOverflow {
public:
    virtual ~RunOverflow() = default;
    virtual void Take(InlineRuns& runs) = 0;
};

// The same with no style or link on top, the run texts written into arena:
// one for a whole document, so that runs take no allocation each. With
// overflow, runs is handed to it whenever a few thousand runs were added.
void ParseInlines(InlineRuns& runs, std::u16string_view text, const LinkReferences& references,
                  TextArena& arena, RunOverflow* overflow = nullptr,
                  InlineLookahead lookahead = InlineLookahead::Adaptive);

}  // namespace wendle
