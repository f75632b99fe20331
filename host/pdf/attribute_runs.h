// The ranges one kind of text attribute covers, kept as the layout's
// attribute list keeps them when attributes are changed one at a time: a new
// range replaces what it overlaps and joins a touching or overlapping range
// of the same value. Built here in one pass, so that a paragraph with many
// styled runs does not pay a search of the whole list for every run.
#pragma once

#include <cstdint>
#include <vector>

namespace wendle::host {

struct AttributeRun {
    std::uint32_t start = 0;  // byte offsets, end exclusive
    std::uint32_t end = 0;
    std::int32_t value = 0;

    friend bool operator==(const AttributeRun&, const AttributeRun&) = default;
};

class AttributeRuns {
public:
    void Change(std::uint32_t start, std::uint32_t end, std::int32_t value);
    // In order, not overlapping; touching runs have different values.
    const std::vector<AttributeRun>& Runs() const noexcept { return runs_; }

private:
    std::vector<AttributeRun> runs_;
};

}  // namespace wendle::host
