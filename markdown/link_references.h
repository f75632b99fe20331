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
};

// Definitions are added first, then Finish makes the tables, once, sized
// for all of them: the block parser finds every definition before it parses
// any inline, and filling tables of known size in one pass saves growing
// them and lets each slot be fetched ahead of its use.
class LinkReferences {
public:
    // Records label (already normalised) -> destination unless the label is
    // defined already: the first definition stays. Found once Finish has run.
    void Add(std::u16string_view label, std::u16string_view destination);
    void Finish();

    // The destination of a label as written between the brackets, or null.
    const LinkDestination* Find(std::u16string_view label) const;

    // The destination of the normalised label with this LabelHash, when
    // matches (called with a stored label of that hash) confirms it.
    template <typename Matches>
    const LinkDestination* FindHashed(std::uint64_t hash, Matches matches) const {
        if (labelSlots_.empty()) return nullptr;
        const std::size_t mask = labelSlots_.size() - 1;
        const std::uint32_t check = CheckOf(hash);
        for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
            const Slot slot = labelSlots_[i];
            if (slot.entry == kEmpty) return nullptr;
            if (slot.check != check) continue;
            const LabelEntry& label = labels_[slot.entry];
            if (matches(std::u16string_view(labelText_).substr(label.offset, label.length))) {
                return label.destination;
            }
        }
    }

    bool empty() const { return labelSlots_.empty(); }
    std::size_t longestLabel() const { return longestLabel_; }

private:
    // Open addressing with linear probing over one flat array per table, of
    // eight-byte slots, so that a hundred thousand definitions keep their
    // tables small enough for the caches. A slot holds the hash bits that
    // its index does not use, to pass over most other keys without reading
    // them; the key's text decides.
    struct Slot {
        std::uint32_t check = 0;
        std::uint32_t entry = kEmpty;  // into labels_ or destinations_
    };
    struct LabelEntry {
        std::uint32_t offset = 0;  // into labelText_
        std::uint32_t length = 0;
        const LinkDestination* destination = nullptr;
    };
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
    // What an added definition needs until Finish.
    struct Pending {
        std::uint64_t labelHash = 0;
        std::uint64_t destinationHash = 0;
        std::uint32_t destinationOffset = 0;  // into pendingText_
        std::uint32_t destinationLength = 0;
    };
    // The table index comes from the low bits, so the check is the high ones.
    static std::uint32_t CheckOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

    bool InsertLabel(std::uint32_t entry, std::uint64_t hash);
    const LinkDestination* SharedDestination(const Pending& pending, std::vector<Slot>& slots);

    // In the order of definition; a label defined again keeps its entry but
    // gets no slot.
    std::vector<LabelEntry> labels_;
    std::vector<Slot> labelSlots_;
    std::u16string labelText_;
    std::vector<Pending> pending_;  // one per entry of labels_ until Finish
    std::u16string pendingText_;    // the destinations, until Finish
    // Equal destinations share one entry, so that runs linked through
    // different labels to the same target compare by address.
    std::deque<LinkDestination> destinations_;
    // No normalised label is longer: a lookup stops normalising beyond it.
    std::size_t longestLabel_ = 0;
};

}  // namespace wendle
