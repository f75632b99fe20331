// LinkReferences: the link reference definitions of one document, built
// completely before any block is parsed and then only read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace wendle {

// 64-bit FNV-1a of the code units: lets run merging tell most different link
// targets apart without comparing them.
inline std::uint64_t HashText(std::u16string_view text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char16_t unit : text) {
        hash ^= unit;
        hash *= 1099511628211ULL;
    }
    return hash;
}

struct LinkDestination {
    std::u16string text;  // already unescaped
    std::uint64_t hash = 0;
};

class LinkReferences {
public:
    // Records label (already normalised) -> destination unless the label is
    // defined already: the first definition stays.
    void Add(std::u16string label, std::u16string destination);

    // The destination of a label as written between the brackets, or null.
    const LinkDestination* Find(std::u16string_view label) const;

    bool empty() const { return byLabel_.empty(); }

private:
    // Equal destinations share one entry, so that runs linked through
    // different labels to the same target compare by address.
    std::deque<LinkDestination> destinations_;
    std::unordered_map<std::u16string, const LinkDestination*> byDestination_;
    std::unordered_map<std::u16string, const LinkDestination*> byLabel_;
    // No normalised label is longer: a lookup stops normalising beyond it.
    std::size_t longestLabel_ = 0;
};

}  // namespace wendle
