// ParseMarkdown: the whole text to the flat document model. Never fails:
// whatever matches no rule is literal paragraph text.
//
// ParseMarkdownBlocks gives the same blocks one at a time, each as soon as it
// is complete, so that a writer can turn a large document into its output
// without holding every block at once.
#pragma once

#include <string_view>

#include "markdown/document_model.h"
#include "markdown/inline_lookahead.h"

namespace wendle {

// Receives a document's blocks in order.
class BlockSink {
public:
    virtual ~BlockSink() = default;

    virtual void Add(Block&& block) = 0;

    // A sink that returns false for a kind of block gets such blocks with
    // no inlines, and their text is never parsed for them: for a reader that
    // needs the text of some blocks only. Table cells are always parsed.
    virtual bool TakesInlinesOf(BlockKind kind) const {
        static_cast<void>(kind);
        return true;
    }

    // A sink that returns true may get the runs of a paragraph, heading or
    // list item with very many runs in pieces: LeadingRuns, any number of
    // times, with the block (every field set but inlines, which stays empty)
    // and its next runs in order, and then Add with the block and its last
    // runs. A piece never ends inside a group of runs sharing one link, and
    // the runs after it never merge into it.
    virtual bool TakesLeadingRuns() const { return false; }
    virtual void LeadingRuns(const Block& block, InlineRuns&& runs) {
        static_cast<void>(block);
        static_cast<void>(runs);
    }
};

void ParseMarkdownBlocks(std::u16string_view text, BlockSink& sink,
                         InlineLookahead lookahead = InlineLookahead::Adaptive);

Document ParseMarkdown(std::u16string_view text, InlineLookahead lookahead = InlineLookahead::Adaptive);

}  // namespace wendle
