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
#include "text/hash_index.h"

namespace wendle {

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
        const std::uint32_t entry =
            labelIndex_.Find(hash, [&](std::uint32_t found) { return matches(LabelText(labels_[found])); });
        return entry == CheckedHashIndex::None ? nullptr : labels_[entry].destination;
    }

    bool empty() const { return labelIndex_.empty(); }
    std::size_t longestLabel() const { return longestLabel_; }

private:
    struct LabelEntry {
        std::uint32_t offset = 0;  // into labelText_
        std::uint32_t length = 0;
        const LinkDestination* destination = nullptr;
    };
    // What an added definition needs until Finish.
    struct Pending {
        std::uint64_t labelHash = 0;
        std::uint64_t destinationHash = 0;
        std::uint32_t destinationOffset = 0;  // into pendingText_
        std::uint32_t destinationLength = 0;
    };

    std::u16string_view LabelText(const LabelEntry& label) const {
        return std::u16string_view(labelText_).substr(label.offset, label.length);
    }
    std::u16string_view PendingDestination(const Pending& pending) const {
        return std::u16string_view(pendingText_).substr(pending.destinationOffset, pending.destinationLength);
    }

    // In the order of definition; a label defined again keeps its entry but
    // is not in the index.
    std::vector<LabelEntry> labels_;
    CheckedHashIndex labelIndex_;  // labels_ by LabelHash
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
