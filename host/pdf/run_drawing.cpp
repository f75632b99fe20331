/*
 * Turns one recorded run back into renderer calls: the glyph run if any glyph was kept, then the
 * underline and strikethrough its flags ask for. The flags of the run's look tell which arrays of
 * the store hold records for it, and the cursor moves by the same amounts as in RunStore::Pass.
 * Runs must therefore be drawn or passed in the order they were recorded.
 */
#include "host/pdf/run_drawing.h"

#include <cstdint>
#include <vector>

#include "host/pdf/pango_units.h"

namespace wendle::host {
namespace {

// The cluster map of a run whose characters each start a glyph of their own.
std::span<const std::uint16_t> IdentityMap(std::size_t units) {
    // Built once, on first use, under the language's thread-safe static initialisation, and only
    // read after that. A run's unit count is 16 bits, so 65536 entries cover any run.
    static const std::vector<std::uint16_t> map = [] {
        std::vector<std::uint16_t> made(0x10000);
        for (std::size_t i = 0; i < made.size(); ++i) made[i] = static_cast<std::uint16_t>(i);
        return made;
    }();
    return std::span<const std::uint16_t>(map).first(units);
}

}  // namespace

void DrawRecordedRun(const DrawContext& context, TextRenderer& renderer, const RecordedText& text, float originX,
                     float originY, int baseline, const RunStore& store, const DrawnRun& run, RunCursor& at) {
    ++at.run;
    const RunLook& look = store.looks[run.look];
    const RunFont& font = store.fonts[look.font];
    const bool rightToLeft = (look.level & 1) != 0;
    const float left = originX + Points(run.x);
    // The pen of a right-to-left run starts at its right edge: with originX 10, x 1024 and width
    // 2048, left is 11 and runX 13.
    float runX = rightToLeft ? left + Points(run.width) : left;
    if ((look.flags & HasLeads) != 0) {
        const std::int32_t count = store.leads[at.lead++];
        // Leads of {2, 512, 512} move the pen by 1 point and the cursor by 3. Only left-to-right
        // runs record leads, so adding is the right direction.
        for (std::int32_t k = 0; k < count; ++k) runX += Points(store.leads[at.lead++]);
    }
    const TextEffect* effect = text.EffectOf(look.effect);

    const float baselineY = originY + Points(baseline);
    // A run with no kept glyphs, such as a lone tab, has no advances, offsets or clusters
    // recorded, so skipping this block leaves the cursor right. Its decorations are still drawn.
    if (run.glyphs > 0) {
        GlyphRun glyphRun;
        glyphRun.face = font.face;
        glyphRun.emSize = font.emSize;
        glyphRun.indices = std::span<const std::uint16_t>(store.indices).subspan(at.index, run.glyphs);
        at.index += run.glyphs;
        // Drawing on any thread: the widths become points in a buffer of
        // the thread's own.
        thread_local std::vector<float> advances;
        if ((look.flags & NarrowAdvances) != 0) {
            advances.resize(run.glyphs);
            for (std::size_t i = 0; i < run.glyphs; ++i) advances[i] = Points(store.narrow[at.narrow + i]);
            at.narrow += run.glyphs;
            // This span views the thread's buffer, which the next run with narrow advances
            // overwrites, so it is good only for the DrawGlyphRun call below.
            glyphRun.advances = advances;
        } else {
            glyphRun.advances = std::span<const float>(store.wide).subspan(at.wide, run.glyphs);
            at.wide += run.glyphs;
        }
        if ((look.flags & HasOffsets) != 0) {
            glyphRun.offsets = std::span<const GlyphOffset>(store.offsets).subspan(at.offset, run.glyphs);
            at.offset += run.glyphs;
        }
        glyphRun.bidiLevel = look.level;
        std::span<const std::uint16_t> clusterMap;
        if ((look.flags & OwnClusters) != 0) {
            clusterMap = std::span<const std::uint16_t>(store.clusters).subspan(at.cluster, run.units);
            at.cluster += run.units;
        } else {
            clusterMap = IdentityMap(run.units);
        }
        const GlyphRunDescription description{text.text.substr(run.firstUnit, run.units),
                                              clusterMap};
        renderer.DrawGlyphRun(context, runX, baselineY, glyphRun, &description, effect);
    }
    if ((look.flags & Underlined) != 0) {
        TextDecoration decoration = font.underline;
        // The font's decoration is shared by its runs, so the width is set on a copy. The line
        // starts at left in both directions.
        decoration.width = Points(run.width);
        renderer.DrawUnderline(context, left, baselineY, decoration, effect);
    }
    if ((look.flags & Struck) != 0) {
        TextDecoration decoration = font.strikethrough;
        decoration.width = Points(run.width);
        renderer.DrawStrikethrough(context, left, baselineY, decoration, effect);
    }
}

}  // namespace wendle::host
