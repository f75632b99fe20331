#include "markdown/link_references.h"

#include "markdown/char_classes.h"
#include "markdown/markdown_text.h"

namespace wendle {

void LinkReferences::Add(std::u16string label, std::u16string destination) {
    if (byLabel_.contains(label)) return;
    const LinkDestination* shared;
    if (const auto found = byDestination_.find(destination); found != byDestination_.end()) {
        shared = found->second;
    } else {
        const std::uint64_t hash = HashText(destination);
        shared = &destinations_.emplace_back(LinkDestination{destination, hash});
        byDestination_.emplace(std::move(destination), shared);
    }
    if (label.size() > longestLabel_) longestLabel_ = label.size();
    byLabel_.emplace(std::move(label), shared);
}

const LinkDestination* LinkReferences::Find(std::u16string_view label) const {
    if (byLabel_.empty()) return nullptr;
    // NormalizeLabel, stopping as soon as the key outgrows every defined
    // label: nested brackets would otherwise normalise ever longer texts.
    label = TrimSpacesAndTabs(label);
    std::u16string key;
    bool pendingSpace = false;
    for (const char16_t ch : label) {
        if (IsWhitespace(ch)) {
            pendingSpace = true;
            continue;
        }
        if (pendingSpace) {
            key.push_back(u' ');
            pendingSpace = false;
        }
        key.push_back(ToLower(ch));
        if (key.size() > longestLabel_) return nullptr;
    }
    const auto found = byLabel_.find(key);
    return found == byLabel_.end() ? nullptr : found->second;
}

}  // namespace wendle
