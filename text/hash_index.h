// HashIndex and CheckedHashIndex: find entries that live elsewhere (an array, a deque, a text)
// by their hash, and HashUnits, the one hash the tables key by.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

namespace wendle {

// 64-bit FNV-1a of a text's code units; seed starts another family of hashes
// (the basis mixed with something that the text alone does not say).
inline constexpr std::uint64_t HashBasis = 14695981039346656037ULL;
template <typename Unit>
std::uint64_t HashUnits(std::basic_string_view<Unit> text, std::uint64_t seed = HashBasis) noexcept {
    std::uint64_t hash = seed;
    for (const Unit unit : text) {
        hash ^= static_cast<std::make_unsigned_t<Unit>>(unit);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Open addressing with linear probing over one flat array of slots, at most
// half full, so that hundreds of thousands of keys keep the index small
// enough for the caches. A slot holds an entry's number and, in a
// CheckedHashIndex, the hash bits that its position does not use, to pass
// over most other keys without reading them (eight bytes a slot instead of
// four); the caller's matches(entry) decides. The index neither owns nor sees
// the keys: growing places each entry again by hashOf(entry).
template <bool Checked>
class BasicHashIndex {
public:
    static constexpr std::uint32_t None = 0xFFFFFFFF;

    // The entry under hash for which matches(entry) holds, or None.
    template <typename Matches>
    std::uint32_t Find(std::uint64_t hash, Matches matches) const {
        if (slots_.empty()) return None;
        const std::size_t mask = slots_.size() - 1;
        const std::uint32_t check = CheckOf(hash);
        for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
            const Slot slot = slots_[i];
            if (slot.entry == None) return None;
            if (slot.Passes(check) && matches(slot.entry)) return slot.entry;
        }
    }

    // Records entry under hash; the caller knows that no entry matches it.
    template <typename HashOf>
    void Add(std::uint64_t hash, std::uint32_t entry, HashOf hashOf) {
        if ((count_ + 1) * 2 > slots_.size()) Grow(count_ + 1, hashOf);
        Place(hash, entry);
        ++count_;
    }

    // The entry that matches, or else entry, recorded under hash.
    template <typename Matches, typename HashOf>
    std::uint32_t FindOrAdd(std::uint64_t hash, std::uint32_t entry, Matches matches, HashOf hashOf) {
        if (!slots_.empty()) {
            // One probe finds the entry or the empty slot where it goes.
            const std::size_t mask = slots_.size() - 1;
            const std::uint32_t check = CheckOf(hash);
            std::size_t i = static_cast<std::size_t>(hash) & mask;
            for (; slots_[i].entry != None; i = (i + 1) & mask) {
                if (slots_[i].Passes(check) && matches(slots_[i].entry)) return slots_[i].entry;
            }
            if ((count_ + 1) * 2 <= slots_.size()) {
                slots_[i] = Slot::Make(check, entry);
                ++count_;
                return entry;
            }
        }
        Add(hash, entry, hashOf);
        return entry;
    }

    // Room for count entries, so that adding that many never grows it.
    template <typename HashOf>
    void Reserve(std::size_t count, HashOf hashOf) {
        if (count * 2 > slots_.size()) Grow(count, hashOf);
    }

    // Asks for the first slot that a key of this hash probes, ahead of its
    // use; only once the index has slots (after Reserve or Add). A branch
    // around it would let the compiler drop the prefetch.
    void Prefetch([[maybe_unused]] std::uint64_t hash) const noexcept {
#if defined(__GNUC__) || defined(__clang__)
        __builtin_prefetch(&slots_[static_cast<std::size_t>(hash) & (slots_.size() - 1)], 1);
#endif
    }

    std::size_t size() const noexcept { return count_; }
    bool empty() const noexcept { return count_ == 0; }

private:
    struct CheckedSlot {
        std::uint32_t check = 0;
        std::uint32_t entry = None;
        static CheckedSlot Make(std::uint32_t check, std::uint32_t entry) noexcept { return {check, entry}; }
        bool Passes(std::uint32_t other) const noexcept { return check == other; }
    };
    struct BareSlot {
        std::uint32_t entry = None;
        static BareSlot Make(std::uint32_t, std::uint32_t entry) noexcept { return {entry}; }
        bool Passes(std::uint32_t) const noexcept { return true; }
    };
    using Slot = std::conditional_t<Checked, CheckedSlot, BareSlot>;

    // The position comes from the low bits, so the check is the high ones.
    static std::uint32_t CheckOf(std::uint64_t hash) noexcept { return static_cast<std::uint32_t>(hash >> 32); }

    void Place(std::uint64_t hash, std::uint32_t entry) noexcept {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = static_cast<std::size_t>(hash) & mask;
        while (slots_[i].entry != None) i = (i + 1) & mask;
        slots_[i] = Slot::Make(CheckOf(hash), entry);
    }

    // Slots enough to keep count entries at most half full, a power of two.
    template <typename HashOf>
    void Grow(std::size_t count, HashOf hashOf) {
        std::vector<Slot> old(std::bit_ceil(std::max<std::size_t>(count * 2, 64)));
        old.swap(slots_);
        for (const Slot slot : old) {
            if (slot.entry != None) Place(hashOf(slot.entry), slot.entry);
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

using CheckedHashIndex = BasicHashIndex<true>;
using HashIndex = BasicHashIndex<false>;

}  // namespace wendle
