/*
 * Keeps finished layouts of short texts in a hash map, under a string key that LayoutKey builds.
 * Find either fills the caller's result from an entry or remembers the key it missed; Add then
 * stores the caller's new layout under that key. The two work as a pair, with no other Find
 * between them.
 */
#include "pdf/layout_cache.h"

#include <bit>
#include <utility>

namespace wendle {
namespace {

void AppendKeyNumber(std::u16string& key, std::uint32_t value) {
    key += static_cast<char16_t>(value & 0xFFFF);
    key += static_cast<char16_t>(value >> 16);
}

// Everything a layout depends on: the text, the format, the runs'
// formatting and the link ranges.
std::u16string LayoutKey(const std::u16string& text, const LayoutShape& shape, const std::vector<RunFormat>& formats,
                         const std::vector<LinkRange>& links) {
    std::u16string key = text;
    key += u'\0';
    AppendKeyNumber(key, std::bit_cast<std::uint32_t>(shape.size));
    AppendKeyNumber(key, std::bit_cast<std::uint32_t>(shape.width));
    // Bold takes bit 0 and the alignment the bits above: bold with alignment value 1 gives 3.
    AppendKeyNumber(key, (shape.bold ? 1u : 0u) | static_cast<std::uint32_t>(shape.alignment) << 1);
    for (const RunFormat& format : formats) {
        // The start is implied: FormatsOf lays the ranges end to end, so the lengths fix it.
        AppendKeyNumber(key, format.range.length);
        AppendKeyNumber(key, format.style | (format.link ? 0x10000u : 0u));
    }
    key += u'\0';
    for (const LinkRange& link : links) {
        AppendKeyNumber(key, link.range.start);
        AppendKeyNumber(key, link.range.length);
        key += link.joined ? u'j' : u's';
    }
    return key;
}

}  // namespace

bool LayoutCache::Find(const std::u16string& text, const LayoutShape& shape, const std::vector<RunFormat>& formats,
                       BlockLayout& result) {
    // Cleared first, so that neither a hit nor an overlong text leaves Add a key to store under.
    missed_.clear();
    if (text.size() > MaxTextUnits) return false;
    std::u16string key = LayoutKey(text, shape, formats, result.links);
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        missed_ = std::move(key);
        return false;
    }
    const Entry& entry = found->second;
    result.layout = entry.layout;
    result.lines = entry.lines;
    result.height = entry.height;
    result.linkHits = entry.linkHits;
    return true;
}

void LayoutCache::Add(const BlockLayout& result) {
    if (missed_.empty()) return;
    // Dropped all at once when full: documents repeat their short texts
    // close together, and the cache never grows past a few megabytes.
    if (entries_.size() >= MaxEntries) entries_.clear();
    entries_.emplace(std::move(missed_), Entry{result.layout, result.lines, result.height, result.linkHits});
    // A moved-from string may still hold text, which would pass the check above.
    missed_.clear();
}

}  // namespace wendle
