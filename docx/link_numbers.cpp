#include "docx/link_numbers.h"

#include <algorithm>

#include "markdown/link_references.h"

namespace wendle {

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
    if ((size() + 1) * 2 > slots_.size()) {
        // Grown by doubling; every slot is placed again by its target's hash.
        std::vector<Slot> grown(slots_.empty() ? 64 : slots_.size() * 2);
        const std::size_t mask = grown.size() - 1;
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
    slots_[SlotOf(target, hash)] = Slot{static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(number)};
    return number;
}

std::vector<std::pair<std::u16string_view, int>> LinkNumbers::ByTarget() const {
    std::vector<std::pair<std::u16string_view, int>> sorted;
    sorted.reserve(size());
    for (int number = 1; number <= static_cast<int>(size()); ++number) sorted.emplace_back(Target(number), number);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

}  // namespace wendle
