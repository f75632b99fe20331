/*
 * Gives each distinct target a number, keeping the texts in one buffer and only the numbers in a
 * hash index. Lookups therefore compare through Target, which reads the text back from the buffer.
 */
#include "docx/link_numbers.h"

#include <algorithm>


namespace wendle {

int LinkNumbers::Find(std::u16string_view target) const {
    const std::uint32_t number =
        numbers_.Find(HashUnits(target), [&](std::uint32_t known) { return Target(static_cast<int>(known)) == target; });
    return number == CheckedHashIndex::None ? 0 : static_cast<int>(number);
}

int LinkNumbers::Add(std::u16string_view target) {
    const std::uint64_t hash = HashUnits(target);
    const auto next = static_cast<std::uint32_t>(size() + 1);
    const std::uint32_t number = numbers_.FindOrAdd(
        hash, next, [&](std::uint32_t known) { return Target(static_cast<int>(known)) == target; },
        [this](std::uint32_t known) { return HashOf(known); });
    // Known numbers are at most size(), so getting next back means the target is new. Only then is
    // its text stored, which keeps numbers and starts_ in step.
    if (number == next) {
        text_.append(target);
        starts_.push_back(text_.size());
    }
    return static_cast<int>(number);
}

// The returned views point into text_, so a later Add may invalidate them.
std::vector<std::pair<std::u16string_view, int>> LinkNumbers::ByTarget() const {
    // Sorted by a key of three code units after the prefix that all targets
    // share (each unit + 1 in 17 bits, 0 past the end), so that most
    // comparisons read the array alone; equal keys compare the rest.
    std::size_t shared = size() > 0 ? Target(1).size() : 0;
    for (int number = 2; number <= static_cast<int>(size()) && shared > 0; ++number) {
        const std::u16string_view first = Target(1).substr(0, shared);
        const std::u16string_view target = Target(number);
        const auto mismatch = std::mismatch(first.begin(), first.end(), target.begin(), target.end());
        shared = static_cast<std::size_t>(mismatch.first - first.begin());
    }
    struct Keyed {
        std::uint64_t key;
        int number;
    };
    constexpr std::size_t KeyUnits = 3;
    std::vector<Keyed> keyed;
    keyed.reserve(size());
    for (int number = 1; number <= static_cast<int>(size()); ++number) {
        const std::u16string_view target = Target(number);
        std::uint64_t key = 0;
        for (std::size_t i = shared; i < shared + KeyUnits; ++i) {
            // After the shared prefix, "a" packs to 98, 0, 0 and "a/b" to 98, 48, 99, so a target
            // that ends early sorts first. The three fields take 51 of the 64 bits.
            key = (key << 17) | (i < target.size() ? std::uint64_t{target[i]} + 1 : 0);
        }
        keyed.push_back(Keyed{key, number});
    }
    std::sort(keyed.begin(), keyed.end(), [this, shared](const Keyed& a, const Keyed& b) {
        if (a.key != b.key) return a.key < b.key;
        const std::u16string_view left = Target(a.number), right = Target(b.number);
        // Equal keys mean the units they cover agree, so comparison resumes after them. The
        // minimum keeps the start within both targets, as substr throws beyond the end.
        const std::size_t from = std::min({shared + KeyUnits, left.size(), right.size()});
        return left.substr(from) < right.substr(from);
    });
    std::vector<std::pair<std::u16string_view, int>> sorted;
    sorted.reserve(size());
    for (const Keyed& entry : keyed) sorted.emplace_back(Target(entry.number), entry.number);
    return sorted;
}

}  // namespace wendle
