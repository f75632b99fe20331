/*
 * Collects definitions, then builds a hash table from which labels are looked up. Add only appends
 * to flat buffers; Finish walks them in order, giving each new label a slot and a destination
 * shared with equal ones. Find normalises the label as written and probes that table, so it
 * returns null until Finish has run.
 */
#include "markdown/link_references.h"

#include <bit>

#include "markdown/link_targets.h"

namespace wendle {
namespace {

// Slots enough to keep count keys at most half full, a power of two.
std::size_t TableSize(std::size_t count) { return std::bit_ceil(std::max<std::size_t>(count * 2, 64)); }

// How many definitions ahead Finish asks for the slots it will probe.
constexpr std::size_t kFetchAhead = 16;

}  // namespace

void LinkReferences::Add(std::u16string_view label, std::u16string_view destination) {
    // The offset is the buffer's size before the append below, so the entry must be recorded
    // first.
    labels_.push_back(LabelEntry{static_cast<std::uint32_t>(labelText_.size()),
                                 static_cast<std::uint32_t>(label.size()), nullptr});
    labelText_.append(label);
    pending_.push_back(Pending{LabelHash::Of(label), HashText(destination),
                               static_cast<std::uint32_t>(pendingText_.size()),
                               static_cast<std::uint32_t>(destination.size())});
    pendingText_.append(destination);
    if (label.size() > longestLabel_) longestLabel_ = label.size();
}

void LinkReferences::Finish() {
    if (labels_.empty()) return;
    // 33 labels give bit_ceil(66) = 128 slots and a mask of 127. The empty slots left over are
    // what ends every probe loop.
    labelSlots_.assign(TableSize(labels_.size()), Slot{});
    // Needed only to share equal destinations while the labels go in.
    std::vector<Slot> destinationSlots(TableSize(labels_.size()));
    const std::size_t labelMask = labelSlots_.size() - 1;
    const std::size_t destinationMask = destinationSlots.size() - 1;
    for (std::size_t entry = 0; entry < labels_.size(); ++entry) {
        if (entry + kFetchAhead < labels_.size()) {
            const Pending& ahead = pending_[entry + kFetchAhead];
            __builtin_prefetch(&labelSlots_[ahead.labelHash & labelMask], 1);
            __builtin_prefetch(&destinationSlots[ahead.destinationHash & destinationMask], 1);
        }
        const Pending& pending = pending_[entry];
        // Entries go in by order of definition, so the first of equal labels wins. A later one
        // keeps a null destination, which no lookup reaches because it has no slot.
        if (InsertLabel(static_cast<std::uint32_t>(entry), pending.labelHash)) {
            labels_[entry].destination = SharedDestination(pending, destinationSlots);
        }
    }
    // Finish can run only once: labels_ stays filled while the pending entries it indexes are
    // gone.
    pending_ = {};
    pendingText_ = {};
}

// False when the label has a slot already: an earlier definition.
bool LinkReferences::InsertLabel(std::uint32_t entry, std::uint64_t hash) {
    const LabelEntry& label = labels_[entry];
    const std::u16string_view text = std::u16string_view(labelText_).substr(label.offset, label.length);
    const std::uint32_t check = CheckOf(hash);
    const std::size_t mask = labelSlots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(hash) & mask;
    for (; labelSlots_[i].entry != kEmpty; i = (i + 1) & mask) {
        const Slot slot = labelSlots_[i];
        if (slot.check != check) continue;
        const LabelEntry& other = labels_[slot.entry];
        if (std::u16string_view(labelText_).substr(other.offset, other.length) == text) return false;
    }
    // This is the first empty slot on the probe path, where FindHashed would otherwise stop and
    // report the label as undefined.
    labelSlots_[i] = Slot{check, entry};
    return true;
}

const LinkDestination* LinkReferences::SharedDestination(const Pending& pending, std::vector<Slot>& slots) {
    const std::u16string_view destination =
        std::u16string_view(pendingText_).substr(pending.destinationOffset, pending.destinationLength);
    const std::uint32_t check = CheckOf(pending.destinationHash);
    const std::size_t mask = slots.size() - 1;
    std::size_t i = static_cast<std::size_t>(pending.destinationHash) & mask;
    for (; slots[i].entry != kEmpty; i = (i + 1) & mask) {
        const Slot slot = slots[i];
        if (slot.check == check && destinations_[slot.entry].text == destination) return &destinations_[slot.entry];
    }
    // The size before emplace_back is the index the new destination gets.
    slots[i] = Slot{check, static_cast<std::uint32_t>(destinations_.size())};
    // Labels keep this pointer, which stays valid because a deque does not move its elements when
    // it grows at the end.
    return &destinations_.emplace_back(LinkDestination{SharedText(destination)});
}

const LinkDestination* LinkReferences::Find(std::u16string_view label) const {
    if (labelSlots_.empty()) return nullptr;
    // NormalizeLabel, stopping as soon as the key outgrows every defined
    // label: nested brackets would otherwise normalise ever longer texts.
    std::u16string key;
    if (!NormalizeLabelWithin(label, longestLabel_, key)) return nullptr;
    // The hash must be the one Add took of the stored label; equal hashes alone are not enough, so
    // the texts are compared too.
    return FindHashed(LabelHash::Of(key), [&key](std::u16string_view stored) { return stored == key; });
}

}  // namespace wendle
