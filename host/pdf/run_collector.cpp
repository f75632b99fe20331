#include "host/pdf/run_collector.h"

#include <algorithm>

#include "host/pdf/pango_units.h"

namespace wendle::host {
namespace {

bool IsEmptyGlyph(PangoGlyph glyph) {
    return glyph == PANGO_GLYPH_EMPTY || glyph == PANGO_GLYPH_INVALID_INPUT;
}

std::uint16_t GlyphIndex(PangoGlyph glyph) {
    // A character no installed face has: the face's .notdef glyph.
    if ((glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) return 0;
    return static_cast<std::uint16_t>(glyph & 0xFFFF);
}

RunLook LookOf(RunStore& store, const RunSource& source) {
    RunLook look;
    look.font = store.FontOf(source.fontKey, *source.font);
    look.level = static_cast<std::uint8_t>(source.run->item->analysis.level);
    if (source.underline) look.flags |= Underlined;
    if (source.strikethrough) look.flags |= Struck;
    look.effect = source.effect;
    return look;
}

// Appends the kept glyphs' indices to store and gathers their widths,
// advances and offsets in scratch, in logical order; a right-to-left run
// starts at its right edge. Empty glyphs (tabs, invisible characters) are
// left out, their advance carried over so that the pen still moves by it:
// into the next kept glyph's advance right to left, the last one's left to
// right, or, before the first kept glyph, the run's leads. Notes each
// cluster's first kept glyph. Returns whether any glyph has an offset.
bool CollectGlyphs(RunStore& store, RunScratch& scratch, const PangoGlyphString& glyphs, bool rightToLeft,
                   RunLook& look) {
    const auto count = static_cast<std::size_t>(glyphs.num_glyphs);
    scratch.widths.clear();
    scratch.advances.clear();
    scratch.offsets.clear();
    scratch.clusters.clear();
    std::vector<float>& advances = scratch.advances;
    std::vector<ClusterStart>& clusters = scratch.clusters;
    const std::size_t firstIndex = store.indices.size();
    std::size_t leadCount = 0;  // of leads, where HasLeads is set
    float carried = 0;
    bool anyOffset = false;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t visual = rightToLeft ? count - 1 - k : k;
        const PangoGlyphInfo& info = glyphs.glyphs[visual];
        const int cluster = glyphs.log_clusters[visual];
        const bool empty = IsEmptyGlyph(info.glyph);
        const float width = Points(info.geometry.width);
        const std::size_t kept = store.indices.size() - firstIndex;
        if (clusters.empty() || clusters.back().byte != cluster)
            clusters.push_back(ClusterStart{cluster, empty ? count : kept});
        else if (clusters.back().glyph == count && !empty)
            clusters.back().glyph = kept;
        if (empty) {
            if (rightToLeft) carried += width;
            else if (advances.empty()) {
                if ((look.flags & HasLeads) == 0) {
                    look.flags |= HasLeads;
                    leadCount = store.leads.size();
                    store.leads.push_back(0);
                }
                store.leads.push_back(info.geometry.width);
                ++store.leads[leadCount];
            } else advances.back() += width;
            continue;
        }
        store.indices.push_back(GlyphIndex(info.glyph));
        scratch.widths.push_back(info.geometry.width);
        advances.push_back(width + (rightToLeft ? carried : 0.0f));
        carried = 0;
        const float dx = Points(info.geometry.x_offset);
        const float dy = -Points(info.geometry.y_offset);
        scratch.offsets.push_back(GlyphOffset{rightToLeft ? -dx : dx, dy});
        anyOffset = anyOffset || dx != 0 || dy != 0;
    }
    return anyOffset;
}

// Most advances are a glyph's own width, kept in 16 bits; a run with one
// that is not keeps them all as drawn.
void PackAdvances(RunStore& store, const RunScratch& scratch, RunLook& look) {
    const std::vector<int>& widths = scratch.widths;
    bool narrow = true;
    for (std::size_t i = 0; i < widths.size() && narrow; ++i)
        narrow = widths[i] >= 0 && widths[i] <= 0xFFFF && Points(widths[i]) == scratch.advances[i];
    if (narrow) {
        look.flags |= NarrowAdvances;
        for (int width : widths) store.narrow.push_back(static_cast<std::uint16_t>(width));
    } else {
        store.wide.insert(store.wide.end(), scratch.advances.begin(), scratch.advances.end());
    }
}

// The first kept glyph of each code unit of [firstUnit, endUnit); kept in
// store only when it is not the identity.
void MapClusters(RunStore& store, RunScratch& scratch, const Utf16Offsets& offsets, std::uint32_t firstByte,
                 std::uint32_t firstUnit, std::uint32_t endUnit, std::size_t keptCount, RunLook& look) {
    std::vector<ClusterStart>& clusters = scratch.clusters;
    std::stable_sort(clusters.begin(), clusters.end(),
                     [](const ClusterStart& a, const ClusterStart& b) { return a.byte < b.byte; });
    if (keptCount == 0) return;
    // Each character belongs to the last cluster that starts at or before
    // its first byte; characters and clusters both go up in byte order.
    std::vector<std::uint16_t>& clusterMap = scratch.clusterMap;
    const std::size_t units = endUnit - firstUnit;
    clusterMap.assign(units, static_cast<std::uint16_t>(keptCount));
    std::size_t holder = 0;  // clusters before it start at or before the character
    bool identity = true;
    for (std::size_t i = 0; i < units; ++i) {
        const auto byte = static_cast<int>(offsets.ByteOf(firstUnit + static_cast<std::uint32_t>(i)) - firstByte);
        while (holder < clusters.size() && clusters[holder].byte <= byte) ++holder;
        if (holder != 0) clusterMap[i] = static_cast<std::uint16_t>(std::min(clusters[holder - 1].glyph, keptCount));
        identity = identity && clusterMap[i] == i;
    }
    if (!identity) {
        look.flags |= OwnClusters;
        store.clusters.insert(store.clusters.end(), clusterMap.begin(), clusterMap.end());
    }
}

}  // namespace

void CollectRun(RunStore& store, RunScratch& scratch, const Utf16Offsets& offsets, const RunSource& source) {
    const PangoItem& item = *source.run->item;
    const PangoGlyphString& glyphs = *source.run->glyphs;
    if (item.analysis.font == nullptr || glyphs.num_glyphs <= 0) return;
    const bool rightToLeft = (item.analysis.level & 1) != 0;

    RunLook look = LookOf(store, source);
    const std::size_t firstIndex = store.indices.size();
    const bool anyOffset = CollectGlyphs(store, scratch, glyphs, rightToLeft, look);
    const std::size_t keptCount = store.indices.size() - firstIndex;
    PackAdvances(store, scratch, look);
    if (anyOffset) {
        look.flags |= HasOffsets;
        store.offsets.insert(store.offsets.end(), scratch.offsets.begin(), scratch.offsets.end());
    }

    const std::uint32_t firstUnit = offsets.UnitOf(source.firstByte);
    const std::uint32_t endUnit = offsets.UnitOf(source.firstByte + static_cast<std::uint32_t>(item.length));
    MapClusters(store, scratch, offsets, source.firstByte, firstUnit, endUnit, keptCount, look);

    DrawnRun drawn;
    drawn.x = source.x;
    drawn.width = source.width;
    drawn.firstUnit = firstUnit;
    drawn.units = static_cast<std::uint16_t>(endUnit - firstUnit);
    drawn.glyphs = static_cast<std::uint16_t>(keptCount);
    drawn.look = store.LookOf(look);
    store.runs.push_back(drawn);
}

}  // namespace wendle::host
