#include "markdown/link_references.h"

#include "markdown/link_targets.h"

namespace wendle {
namespace {

// Keeps a table at most half full: when count entries would fill more,
// the table doubles and every entry, read in its order through hashOf, goes
// to its new slot.
template <typename Slot, typename HashOf>
void GrowIfNeeded(std::vector<Slot>& slots, std::size_t count, HashOf hashOf) {
    if ((count + 1) * 2 <= slots.size()) return;
    std::vector<Slot> grown(slots.empty() ? 64 : slots.size() * 2);
    const std::size_t mask = grown.size() - 1;
    for (std::size_t entry = 0; entry < count; ++entry) {
        const std::uint64_t hash = hashOf(entry);
        std::size_t i = static_cast<std::size_t>(hash) & mask;
        while (grown[i].entry != Slot{}.entry) i = (i + 1) & mask;
        grown[i] = Slot{static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(entry)};
    }
    slots.swap(grown);
}

}  // namespace

const LinkDestination* LinkReferences::SharedDestination(std::u16string_view destination) {
    const std::uint64_t hash = HashText(destination);
    GrowIfNeeded(destinationSlots_, destinations_.size(),
                 [this](std::size_t entry) { return destinationHashes_[entry]; });
    const std::size_t mask = destinationSlots_.size() - 1;
    const std::uint32_t check = CheckOf(hash);
    std::size_t i = static_cast<std::size_t>(hash) & mask;
    for (; destinationSlots_[i].entry != kEmpty; i = (i + 1) & mask) {
        const Slot slot = destinationSlots_[i];
        if (slot.check == check && destinations_[slot.entry].text == destination) return &destinations_[slot.entry];
    }
    destinationSlots_[i] = Slot{check, static_cast<std::uint32_t>(destinations_.size())};
    destinationHashes_.push_back(hash);
    return &destinations_.emplace_back(LinkDestination{SharedText(destination)});
}

void LinkReferences::Add(std::u16string_view label, std::u16string_view destination) {
    const std::uint64_t hash = LabelHash::Of(label);
    if (FindHashed(hash, [label](std::u16string_view stored) { return stored == label; }) != nullptr) return;
    const LinkDestination* shared = SharedDestination(destination);
    GrowIfNeeded(labelSlots_, labels_.size(), [this](std::size_t entry) { return labels_[entry].hash; });
    const std::size_t mask = labelSlots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(hash) & mask;
    while (labelSlots_[i].entry != kEmpty) i = (i + 1) & mask;
    labelSlots_[i] = Slot{CheckOf(hash), static_cast<std::uint32_t>(labels_.size())};
    labels_.push_back(LabelEntry{hash, static_cast<std::uint32_t>(labelText_.size()),
                                 static_cast<std::uint32_t>(label.size()), shared});
    labelText_.append(label);
    if (label.size() > longestLabel_) longestLabel_ = label.size();
}

const LinkDestination* LinkReferences::Find(std::u16string_view label) const {
    if (labels_.empty()) return nullptr;
    // NormalizeLabel, stopping as soon as the key outgrows every defined
    // label: nested brackets would otherwise normalise ever longer texts.
    std::u16string key;
    if (!NormalizeLabelWithin(label, longestLabel_, key)) return nullptr;
    return FindHashed(LabelHash::Of(key), [&key](std::u16string_view stored) { return stored == key; });
}

}  // namespace wendle
