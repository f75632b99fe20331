// Where the inline parser puts its runs: AppendRun with a cheap test of
// whether a piece continues the last run's link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "markdown/document_model.h"
#include "markdown/inline_parser.h"
#include "markdown/link_references.h"

namespace wendle {

// A link target whose text stays in place for the whole parse (the block's
// text, a definition or a string the parser keeps), so that runs can be
// merged by comparing length and address before comparing text.
// shared is the copy the runs of this link share: a definition's own, or made
// when the link's first run is appended.
struct LinkTarget {
    std::u16string_view text;
    mutable SharedText shared;
};

class RunSink {
public:
    RunSink(InlineRuns& runs, TextArena& arena, RunOverflow* overflow = nullptr)
        : runs_(runs), arena_(arena), overflow_(overflow) {
        if (!runs_.empty()) lastSize_ = runs_.back().link.size();
    }

    // Appends piece with style and link, merged into the last run when both
    // are the same.
    void Append(std::u16string_view piece, std::uint32_t style, const LinkTarget& link) {
        if (piece.empty()) return;
        if (!runs_.empty()) {
            InlineRun& last = runs_.back();
            // Targets of one length that differ mostly differ early: the
            // comparison is cheap next to the parse that found the target.
            if (last.style == style && lastSize_ == link.text.size() &&
                ((lastData_ != nullptr && lastData_ == link.text.data()) ||
                 std::u16string_view(last.link) == link.text)) {
                arena_.Extend(last.text, piece);
                return;
            }
        }
        if (link.shared.empty() && !link.text.empty()) link.shared = SharedText(link.text);
        runs_.push_back(InlineRun{arena_.Add(piece), style, link.shared});
        lastData_ = link.text.empty() ? nullptr : link.text.data();
        lastSize_ = link.text.size();
        if (overflow_ != nullptr && runs_.size() >= nextOverflow_) {
            overflow_->Take(runs_);
            nextOverflow_ = runs_.size() + OverflowRuns;
        }
    }

private:
    static constexpr std::size_t OverflowRuns = 4096;

    InlineRuns& runs_;
    TextArena& arena_;
    RunOverflow* overflow_;
    std::size_t nextOverflow_ = OverflowRuns;
    const char16_t* lastData_ = nullptr;
    std::size_t lastSize_ = 0;
};

}  // namespace wendle
