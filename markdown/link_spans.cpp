#include "markdown/link_spans.h"

namespace wendle {
namespace {

constexpr std::size_t RepeatFactor = 4;

}  // namespace

LinkSpan FindLinkedSpan(const InlineRuns& runs, std::size_t first) {
    const SharedText& link = runs[first].link;
    std::size_t end = first + 1;
    std::size_t text = runs[first].text.size();
    while (end < runs.size() && runs[end].link == link) text += runs[end++].text.size();
    const std::size_t count = end - first;
    // Repeated target units against the link's own size, without overflow:
    // (count - 1) * size > factor * (size + text).
    const std::size_t own = RepeatFactor * (link.size() + text);
    return {end, count - 1 > own / link.size()};
}

void LinkRepeatBudget::Count(const SharedText& target, std::size_t units) {
    // A target held by one run alone (an inline link in one style) cannot
    // have been written before; only shared ones are looked up.
    if (!target.MayBeShared()) return;
    if (target.data() != last_ && seen_.insert(target.data()).second) {
        last_ = target.data();
        return;
    }
    last_ = target.data();
    repeated_ += units;
    if (repeated_ > limit_) throw std::runtime_error(message_);
}

}  // namespace wendle
