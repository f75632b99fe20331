#include "markdown/link_spans.h"

#include <algorithm>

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
    if (target.data() != last_ && seen_.try_emplace(target.data(), target).second) {
        last_ = target.data();
        if (seen_.size() >= forgetAt_) ForgetUnheld();
        return;
    }
    last_ = target.data();
    repeated_ += units;
    if (repeated_ > limit_) throw std::runtime_error(message_);
}

void LinkRepeatBudget::ForgetUnheld() {
    std::erase_if(seen_, [&](const auto& entry) { return entry.first != last_ && !entry.second.MayBeShared(); });
    forgetAt_ = std::max(FirstForget, 2 * seen_.size());
}

}  // namespace wendle
