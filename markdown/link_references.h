// LinkReferences: the link reference definitions of one document, built
// completely before any block is parsed and then only read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/shared_text.h"

namespace wendle {

// 64-bit FNV-1a of the code units: keys the tables below.
inline std::uint64_t HashText(std::u16string_view text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char16_t unit : text) {
        hash ^= unit;
        hash *= 1099511628211ULL;
    }
    return hash;
}

// The hash of a normalised label that LinkReferences keys labels by: two
// polynomial hashes (the key's code units as digits) in one number, so that
// the inline parser can compute it for any stretch of a block's text from
// prefix sums.
struct LabelHash {
    static constexpr std::uint64_t kModulus1 = 1000000007;
    static constexpr std::uint64_t kModulus2 = 998244353;
    static constexpr std::uint64_t kBase1 = 911382323;
    static constexpr std::uint64_t kBase2 = 972663749;

    static std::uint64_t Digit(char16_t unit) { return std::uint64_t{unit} + 1; }
    static std::uint64_t Combine(std::uint64_t first, std::uint64_t second) {
        return (first << 32) | second;
    }
    static std::uint64_t Of(std::u16string_view key) {
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        for (const char16_t unit : key) {
            first = (first * kBase1 + Digit(unit)) % kModulus1;
            second = (second * kBase2 + Digit(unit)) % kModulus2;
        }
        return Combine(first, second);
    }
};

struct LinkDestination {
    SharedText text;  // already unescaped; every run linked through it shares it
    std::uint64_t hash = 0;
};

class LinkReferences {
public:
    // Records label (already normalised) -> destination unless the label is
    // defined already: the first definition stays.
    void Add(std::u16string_view label, std::u16string_view destination);

    // The destination of a label as written between the brackets, or null.
    const LinkDestination* Find(std::u16string_view label) const;

    // The destination of the normalised label with this LabelHash, when
    // matches (called with a stored label of that hash) confirms it.
    template <typename Matches>
    const LinkDestination* FindHashed(std::uint64_t hash, Matches matches) const {
        if (labels_.empty()) return nullptr;
        const std::size_t mask = labels_.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
            const LabelSlot& slot = labels_[i];
            if (slot.destination == nullptr) return nullptr;
            if (slot.hash == hash && matches(std::u16string_view(labelText_).substr(slot.offset, slot.length))) {
                return slot.destination;
            }
        }
    }

    bool empty() const { return labelCount_ == 0; }
    std::size_t longestLabel() const { return longestLabel_; }

private:
    // Open addressing with linear probing over one flat array each, so that
    // documents with a hundred thousand definitions stay cache-friendly.
    struct LabelSlot {
        std::uint64_t hash = 0;
        std::uint32_t offset = 0;  // into labelText_
        std::uint32_t length = 0;
        const LinkDestination* destination = nullptr;  // null: empty slot
    };
    struct DestinationSlot {
        std::uint64_t hash = 0;
        const LinkDestination* destination = nullptr;  // null: empty slot
    };

    const LinkDestination* SharedDestination(std::u16string_view destination);

    std::vector<LabelSlot> labels_;
    std::u16string labelText_;
    std::size_t labelCount_ = 0;
    // Equal destinations share one entry, so that runs linked through
    // different labels to the same target compare by address.
    std::deque<LinkDestination> destinations_;
    std::vector<DestinationSlot> destinationSlots_;
    // No normalised label is longer: a lookup stops normalising beyond it.
    std::size_t longestLabel_ = 0;
};

}  // namespace wendle
