// The external link targets of one Word export, numbered 1, 2, 3, ... in order
// of first use; the relationship id of target n is "link" + n.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/hash_index.h"

namespace wendle {

class LinkNumbers {
public:
    // The number of target, or 0 when it has none yet.
    int Find(std::u16string_view target) const;

    // The number of target, giving it the next one when it has none yet.
    int Add(std::u16string_view target);

    std::size_t size() const { return starts_.size() - 1; }
    bool empty() const { return size() == 0; }

    // Target number n (1 to size()).
    std::u16string_view Target(int number) const {
        const std::size_t begin = starts_[static_cast<std::size_t>(number) - 1];
        return std::u16string_view(text_).substr(begin, starts_[static_cast<std::size_t>(number)] - begin);
    }

    // The targets with their numbers, in the order of the targets' code units.
    std::vector<std::pair<std::u16string_view, int>> ByTarget() const;

private:
    std::uint64_t HashOf(std::uint32_t number) const { return HashUnits(Target(static_cast<int>(number))); }

    CheckedHashIndex numbers_;  // the numbers by target
    std::u16string text_;  // the targets end to end, in number order
    std::vector<std::size_t> starts_ = {0};  // target n spans [starts_[n-1], starts_[n])
};

}  // namespace wendle
