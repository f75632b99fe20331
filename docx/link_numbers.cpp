/*
 * Numbers distinct strings in the order they are first added and finds their numbers again through
 * a hash table. The texts lie end to end in one buffer, and a slot holds only a number and half of
 * the hash, so a likely match is confirmed against the text. Views from Target and ByTarget point
 * into that buffer, so adding a new target can invalidate them.
 */
#include "docx/link_numbers.h"

#include <algorithm>

#include "markdown/link_references.h"

namespace wendle {

// Returns the slot holding target, or the empty one where it belongs. The table must not be empty,
// its size must be a power of two for the mask, and the probe ends because at least half of the
// slots are free.
std::size_t LinkNumbers::SlotOf(std::u16string_view target, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const auto check = static_cast<std::uint32_t>(hash >> 32);
    std::size_t i = static_cast<std::size_t>(hash) & mask;
    for (; slots_[i].number != 0; i = (i + 1) & mask) {
        if (slots_[i].check == check && Target(static_cast<int>(slots_[i].number)) == target) break;
    }
    return i;
}

int LinkNumbers::Find(std::u16string_view target) const {
    if (slots_.empty()) return 0;
    return static_cast<int>(slots_[SlotOf(target, HashText(target))].number);
}

int LinkNumbers::Add(std::u16string_view target) {
    const std::uint64_t hash = HashText(target);
    if (!slots_.empty()) {
        const Slot& found = slots_[SlotOf(target, hash)];
        if (found.number != 0) return static_cast<int>(found.number);
    }
    // Keeps the table at most half full: 64 slots take 32 targets, and the 33rd doubles them.
    if ((size() + 1) * 2 > slots_.size()) {
        // Grown by doubling; every slot is placed again by its target's hash.
        std::vector<Slot> grown(slots_.empty() ? 64 : slots_.size() * 2);
        const std::size_t mask = grown.size() - 1;
        // Stored targets are all distinct, so any free slot will do without comparing texts.
        for (std::size_t number = 1; number <= size(); ++number) {
            const std::uint64_t itsHash = HashText(Target(static_cast<int>(number)));
            std::size_t i = static_cast<std::size_t>(itsHash) & mask;
            while (grown[i].number != 0) i = (i + 1) & mask;
            grown[i] = Slot{static_cast<std::uint32_t>(itsHash >> 32), static_cast<std::uint32_t>(number)};
        }
        slots_.swap(grown);
    }
    text_.append(target);
    starts_.push_back(text_.size());
    const int number = static_cast<int>(size());
    // Probed again, because the table may have been replaced since the first lookup.
    slots_[SlotOf(target, hash)] = Slot{static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(number)};
    return number;
}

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
            // Three units fill 51 of the 64 bits. The added 1 sets a real unit above the 0 for the
            // end, so "ab" sorts before "abc".
            key = (key << 17) | (i < target.size() ? std::uint64_t{target[i]} + 1 : 0);
        }
        keyed.push_back(Keyed{key, number});
    }
    std::sort(keyed.begin(), keyed.end(), [this, shared](const Keyed& a, const Keyed& b) {
        if (a.key != b.key) return a.key < b.key;
        const std::u16string_view left = Target(a.number), right = Target(b.number);
        // Bounded by both lengths, since substr throws when it starts past the end.
        const std::size_t from = std::min({shared + KeyUnits, left.size(), right.size()});
        return left.substr(from) < right.substr(from);
    });
    std::vector<std::pair<std::u16string_view, int>> sorted;
    sorted.reserve(size());
    for (const Keyed& entry : keyed) sorted.emplace_back(Target(entry.number), entry.number);
    return sorted;
}

}  // namespace wendle
