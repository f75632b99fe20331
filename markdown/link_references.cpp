#include "markdown/link_references.h"

#include "markdown/link_targets.h"

namespace wendle {
namespace {

// How many definitions ahead Finish asks for the slots it will probe.
constexpr std::size_t kFetchAhead = 16;

}  // namespace

void LinkReferences::Add(std::u16string_view label, std::u16string_view destination) {
    labels_.push_back(LabelEntry{static_cast<std::uint32_t>(labelText_.size()),
                                 static_cast<std::uint32_t>(label.size()), nullptr});
    labelText_.append(label);
    pending_.push_back(Pending{LabelHash::Of(label), HashUnits(destination),
                               static_cast<std::uint32_t>(pendingText_.size()),
                               static_cast<std::uint32_t>(destination.size())});
    pendingText_.append(destination);
    if (label.size() > longestLabel_) longestLabel_ = label.size();
}

void LinkReferences::Finish() {
    if (labels_.empty()) return;
    // Both indexes are sized for every definition at once, so they never grow.
    const auto labelHash = [this](std::uint32_t entry) { return pending_[entry].labelHash; };
    labelIndex_.Reserve(labels_.size(), labelHash);
    // Equal destinations share one entry of destinations_; needed only while
    // the labels go in.
    CheckedHashIndex destinationIndex;
    const auto destinationHash = [this](std::uint32_t entry) { return HashUnits(destinations_[entry].text.view()); };
    destinationIndex.Reserve(labels_.size(), destinationHash);
    for (std::size_t entry = 0; entry < labels_.size(); ++entry) {
        if (entry + kFetchAhead < labels_.size()) {
            const Pending& ahead = pending_[entry + kFetchAhead];
            labelIndex_.Prefetch(ahead.labelHash);
            destinationIndex.Prefetch(ahead.destinationHash);
        }
        const Pending& pending = pending_[entry];
        const std::u16string_view label = LabelText(labels_[entry]);
        const auto sameLabel = [&](std::uint32_t other) { return LabelText(labels_[other]) == label; };
        // An earlier definition of the label stays.
        const auto index = static_cast<std::uint32_t>(entry);
        if (labelIndex_.FindOrAdd(pending.labelHash, index, sameLabel, labelHash) != index) continue;
        const std::u16string_view destination = PendingDestination(pending);
        const auto next = static_cast<std::uint32_t>(destinations_.size());
        const std::uint32_t shared = destinationIndex.FindOrAdd(
            pending.destinationHash, next,
            [&](std::uint32_t other) { return destinations_[other].text == destination; }, destinationHash);
        if (shared == next) destinations_.push_back(LinkDestination{SharedText(destination)});
        labels_[entry].destination = &destinations_[shared];
    }
    pending_ = {};
    pendingText_ = {};
}

const LinkDestination* LinkReferences::Find(std::u16string_view label) const {
    if (labelIndex_.empty()) return nullptr;
    // NormalizeLabel, stopping as soon as the key outgrows every defined
    // label: nested brackets would otherwise normalise ever longer texts.
    std::u16string key;
    if (!NormalizeLabelWithin(label, longestLabel_, key)) return nullptr;
    return FindHashed(LabelHash::Of(key), [&key](std::u16string_view stored) { return stored == key; });
}

}  // namespace wendle
