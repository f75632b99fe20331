#include "markdown/link_references.h"

#include "markdown/link_targets.h"

namespace wendle {
namespace {

// Grows a table to keep it at most half full; slots are moved by hash.
template <typename Slot>
void GrowIfNeeded(std::vector<Slot>& slots, std::size_t count) {
    if ((count + 1) * 2 <= slots.size()) return;
    std::vector<Slot> grown(slots.empty() ? 64 : slots.size() * 2);
    const std::size_t mask = grown.size() - 1;
    for (const Slot& slot : slots) {
        if (slot.destination == nullptr) continue;
        std::size_t i = static_cast<std::size_t>(slot.hash) & mask;
        while (grown[i].destination != nullptr) i = (i + 1) & mask;
        grown[i] = slot;
    }
    slots.swap(grown);
}

}  // namespace

const LinkDestination* LinkReferences::SharedDestination(std::u16string_view destination) {
    const std::uint64_t hash = HashText(destination);
    GrowIfNeeded(destinationSlots_, destinations_.size());
    const std::size_t mask = destinationSlots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(hash) & mask;
    for (; destinationSlots_[i].destination != nullptr; i = (i + 1) & mask) {
        const DestinationSlot& slot = destinationSlots_[i];
        if (slot.hash == hash && slot.destination->text == destination) return slot.destination;
    }
    const LinkDestination* shared =
        &destinations_.emplace_back(LinkDestination{SharedText(destination), hash});
    destinationSlots_[i] = DestinationSlot{hash, shared};
    return shared;
}

void LinkReferences::Add(std::u16string_view label, std::u16string_view destination) {
    const std::uint64_t hash = LabelHash::Of(label);
    if (FindHashed(hash, [label](std::u16string_view stored) { return stored == label; }) != nullptr) return;
    const LinkDestination* shared = SharedDestination(destination);
    GrowIfNeeded(labels_, labelCount_);
    const std::size_t mask = labels_.size() - 1;
    std::size_t i = static_cast<std::size_t>(hash) & mask;
    while (labels_[i].destination != nullptr) i = (i + 1) & mask;
    labels_[i] = LabelSlot{hash, static_cast<std::uint32_t>(labelText_.size()),
                           static_cast<std::uint32_t>(label.size()), shared};
    labelText_.append(label);
    ++labelCount_;
    if (label.size() > longestLabel_) longestLabel_ = label.size();
}

const LinkDestination* LinkReferences::Find(std::u16string_view label) const {
    if (labelCount_ == 0) return nullptr;
    // NormalizeLabel, stopping as soon as the key outgrows every defined
    // label: nested brackets would otherwise normalise ever longer texts.
    std::u16string key;
    if (!NormalizeLabelWithin(label, longestLabel_, key)) return nullptr;
    return FindHashed(LabelHash::Of(key), [&key](std::u16string_view stored) { return stored == key; });
}

}  // namespace wendle
