/*
 * Records text attributes as runs of byte offsets, one AttributeRuns for each kind, and turns them
 * into Pango attribute lists for single stretches. The setters convert text ranges to UTF-8
 * offsets through offsets_ and do nothing once the layout is frozen. For a list, the runs are cut
 * to the stretch, counted from its first byte and sorted by start. Families and effects are stored
 * as positions in families_ and effects_, so entries there must not move while runs refer to them.
 */
#include "host/pdf/pango_text_layout.h"

#include <algorithm>
#include <stdexcept>

namespace wendle::host {

void PangoTextLayout::Change(Attribute kind, TextRange range, std::int32_t value) {
    if (frozen_) return;
    const std::uint32_t first = offsets_.ByteOf(range.start);
    const std::uint32_t end = offsets_.ByteOf(range.start + range.length);
    attributes_[kind].Change(first, end, value);
    attributesChanged_ = true;
}

void PangoTextLayout::SetFontFamily(TextRange range, std::u16string_view family) {
    if (frozen_) return;
    const std::string list = FamilyList(family);
    // A family already seen keeps its index, so touching ranges of the same family have equal
    // values and join into one run.
    auto found = std::find(families_.begin(), families_.end(), list);
    if (found == families_.end()) found = families_.insert(families_.end(), list);
    Change(Attribute::Family, range, static_cast<std::int32_t>(found - families_.begin()));
}

PangoAttribute* PangoTextLayout::MakeAttribute(Attribute kind, std::int32_t value) const {
    switch (kind) {
    case Weight: return pango_attr_weight_new(static_cast<PangoWeight>(value));
    case Style: return pango_attr_style_new(static_cast<PangoStyle>(value));
    case Strikethrough: return pango_attr_strikethrough_new(value != 0);
    case Family: return pango_attr_family_new(families_.at(static_cast<std::size_t>(value)).c_str());
    case Underline: return pango_attr_underline_new(static_cast<PangoUnderline>(value));
    // The red channel carries the effect's number from SetDrawingEffect, not a colour to be shown.
    case Foreground: return pango_attr_foreground_new(static_cast<guint16>(value), 0, 0);
    case AttributeKinds: break;
    }
    return nullptr;
}

// The piece's attribute list, made in one pass in order of start: the
// attributes that lie in the piece, cut to it.
std::vector<PangoTextLayout::Placed> PangoTextLayout::PlaceAttributes(const Stretch& stretch, bool drawn,
                                                                      std::uint32_t from, std::uint32_t to) const {
    std::vector<Placed> placed;
    const auto base = static_cast<std::uint32_t>(stretch.base);
    const auto stop = static_cast<std::uint32_t>(stretch.base + stretch.length);
    for (int kind = 0; kind < AttributeKinds; ++kind) {
        if (Drawn(static_cast<Attribute>(kind)) != drawn) continue;
        const std::vector<AttributeRun>& runs = attributes_[static_cast<std::size_t>(kind)].Runs();
        // Runs are in order and do not overlap, so their ends rise too and a binary search finds
        // the first one reaching past from.
        auto run = std::partition_point(runs.begin(), runs.end(),
                                        [&](const AttributeRun& r) { return r.end <= from; });
        for (; run != runs.end() && run->start < to; ++run) {
            // For a stretch covering bytes 100 to 150, a run from 90 to 120 is placed as 0 to 20.
            // Runs left empty by the cut are dropped.
            const std::uint32_t start = std::max(run->start, base);
            const std::uint32_t end = std::min(run->end, stop);
            if (start < end) placed.push_back(Placed{start - base, end - base, static_cast<Attribute>(kind), run->value});
        }
    }
    // Stable, so attributes with the same start stay in the order of their kinds.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.start < b.start; });
    return placed;
}

void PangoTextLayout::InsertAttributes(PangoAttrList* list, const std::vector<Placed>& placed) const {
    for (const Placed& p : placed) {
        PangoAttribute* attribute = MakeAttribute(p.kind, p.value);
        if (attribute == nullptr) continue;
        attribute->start_index = p.start;
        attribute->end_index = p.end;
        // The list takes ownership of the attribute, so it is not freed here.
        pango_attr_list_insert(list, attribute);
    }
}

void PangoTextLayout::SetAttributes(Stretch& stretch) const {
    SetAttributes(stretch, PlacedIn(stretch));
}

std::vector<PangoTextLayout::Placed> PangoTextLayout::PlacedIn(const Stretch& stretch) const {
    return PlaceAttributes(stretch, false, static_cast<std::uint32_t>(stretch.base),
                           static_cast<std::uint32_t>(stretch.base + stretch.length));
}

void PangoTextLayout::SetAttributes(Stretch& stretch, const std::vector<Placed>& placed) const {
    if (placed.empty()) {
        // The hyphen setting matters only where a line breaks inside a word.
        if (!SurelyOneLine(stretch)) stretch.attributes.reset(pango_attr_list_ref(system_.PlainAttributes()));
        return;
    }
    stretch.attributes.reset(pango_attr_list_new());
    if (!stretch.attributes) throw std::runtime_error("Could not lay out PDF text");
    // A word broken between letters shows no hyphen that is not in the text,
    // as on Windows.
    pango_attr_list_insert(stretch.attributes.get(), pango_attr_insert_hyphens_new(FALSE));
    InsertAttributes(stretch.attributes.get(), placed);
}

// Whether the stretch's text is printable ASCII short enough that it fits
// the width on one line whatever the face: no such character is two ems wide.
bool PangoTextLayout::SurelyOneLine(const Stretch& stretch) const {
    // Allows two ems for each byte: 40 bytes at a size of 10 pass only when width_ is above 800.
    // Counting bytes as characters holds because the next test admits ASCII only.
    if (static_cast<std::int64_t>(stretch.length) * 2 * size_ >= width_) return false;
    const char* text = offsets_.Utf8().data() + stretch.base;
    return std::all_of(text, text + stretch.length, [](char c) { return c >= 0x20 && c < 0x7F; });
}

void PangoTextLayout::SetDrawingEffect(TextRange range, const TextEffect* effect) {
    if (effect == nullptr || frozen_) return;
    auto found = std::find(effects_.begin(), effects_.end(), effect);
    if (found == effects_.end()) found = effects_.insert(effects_.end(), effect);
    // Effects are told apart by address, and numbers start at 1, so no range with an effect has
    // the value 0.
    Change(Attribute::Foreground, range, static_cast<std::int32_t>(found - effects_.begin() + 1));
}

}  // namespace wendle::host
