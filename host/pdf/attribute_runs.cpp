#include "host/pdf/attribute_runs.h"

#include <algorithm>

namespace wendle::host {

void AttributeRuns::Change(std::uint32_t start, std::uint32_t end, std::int32_t value) {
    if (start >= end) return;
    // Runs after the new one's start are cut back or removed; what lies
    // beyond its end is put back after it. Ranges usually arrive in text
    // order, so this touches only the last run or two.
    std::vector<AttributeRun> after;
    while (!runs_.empty() && runs_.back().end > start) {
        const AttributeRun last = runs_.back();
        runs_.pop_back();
        if (last.end > end) after.push_back(AttributeRun{std::max(last.start, end), last.end, last.value});
        if (last.start < start) runs_.push_back(AttributeRun{last.start, start, last.value});
        if (last.start < start) break;
    }
    auto append = [&](const AttributeRun& run) {
        if (!runs_.empty() && runs_.back().end == run.start && runs_.back().value == run.value)
            runs_.back().end = run.end;
        else
            runs_.push_back(run);
    };
    append(AttributeRun{start, end, value});
    for (auto it = after.rbegin(); it != after.rend(); ++it) append(*it);
}

}  // namespace wendle::host
