// How the writers group a paragraph's runs under link elements (a field, a
// hyperlink, an annotation range).
//
// Adjacent runs with the same target show as one link. Each such run has
// always been written as a link element of its own, which repeats the target
// once per run; that stays so while the repetition costs little. When
// repeating the target would take more than four times the link's own text
// and target, as for a long target over many style changes, the runs go
// under a single element, so that what is written stays in proportion to the
// document. Ordinary links, a handful of runs with a short target, therefore
// come out as they always have.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "markdown/document_model.h"

namespace wendle {

struct LinkSpan {
    std::size_t end = 0;   // one past the last run of the span
    bool oneLink = false;  // true: the runs go under one element; false: each run alone
};

// The span that starts at runs[first]: an unlinked run, or the runs from first
// on that share its target, with how to write them.
LinkSpan FindLinkedSpan(const InlineRuns& runs, std::size_t first);
inline LinkSpan FindLinkSpan(const InlineRuns& runs, std::size_t first) {
    if (runs[first].link.empty()) return {first + 1, false};
    return FindLinkedSpan(runs, first);
}

// Limits how much link-target text a writer repeats over a document: a target
// written again (the same SharedText as one written before, as for many
// references to one definition) counts its length, and Count raises message
// once the repeated total passes limit code units.
//
// A writer that drops blocks once written (a streamed document) frees their
// targets, and a later target may get a freed one's address; the budget
// therefore holds every target it has seen, and lets go of those that only
// it still holds, which no later block can refer to, now and then.
class LinkRepeatBudget {
public:
    static constexpr std::size_t DefaultLimit = std::size_t{16} << 20;

    explicit LinkRepeatBudget(std::string message, std::size_t limit = DefaultLimit)
        : message_(std::move(message)), limit_(limit) {}

    // units: how much writing this target costs, by the writer's own measure.
    void Count(const SharedText& target, std::size_t units);

private:
    std::string message_;
    std::size_t limit_;
    void ForgetUnheld();

    static constexpr std::size_t FirstForget = 1024;

    std::size_t repeated_ = 0;
    const char16_t* last_ = nullptr;
    std::unordered_map<const char16_t*, SharedText> seen_;
    std::size_t forgetAt_ = FirstForget;
};

}  // namespace wendle
