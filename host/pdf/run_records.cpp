/*
 * Does the bookkeeping for runs whose records are packed end to end in shared arrays, so that a
 * run's start is found only by adding up the runs before it. End gives the position where the next
 * run will be appended, and Pass steps over one run as its flags direct. Fonts and looks are
 * stored once, referred to by 16-bit index, and survive ClearRuns.
 */
#include "host/pdf/run_records.h"

#include <algorithm>
#include <stdexcept>

namespace wendle::host {

RunCursor RunStore::End() const {
    return RunCursor{static_cast<std::uint32_t>(runs.size()),    static_cast<std::uint32_t>(indices.size()),
                     static_cast<std::uint32_t>(narrow.size()),  static_cast<std::uint32_t>(wide.size()),
                     static_cast<std::uint32_t>(offsets.size()), static_cast<std::uint32_t>(clusters.size()),
                     static_cast<std::uint32_t>(leads.size())};
}

void RunStore::ClearRuns() {
    runs.clear();
    indices.clear();
    narrow.clear();
    wide.clear();
    offsets.clear();
    clusters.clear();
    leads.clear();
}

std::uint16_t RunStore::FontOf(const void* key, const RunFont& font) {
    // Only the key is compared. A key's position is also its font's index, so the two arrays must
    // grow together.
    const auto found = std::find(fontKeys.begin(), fontKeys.end(), key);
    if (found != fontKeys.end()) return static_cast<std::uint16_t>(found - fontKeys.begin());
    fontKeys.push_back(key);
    fonts.push_back(font);
    return static_cast<std::uint16_t>(fonts.size() - 1);
}

std::uint16_t RunStore::LookOf(const RunLook& look) {
    for (std::size_t i = looks.size(); i > 0; --i) {
        if (looks[i - 1] == look) return static_cast<std::uint16_t>(i - 1);
    }
    // The index must fit DrawnRun's 16-bit look, so 65535 is the last one given out.
    if (looks.size() > 0xFFFF) throw std::runtime_error("Could not render PDF text");
    looks.push_back(look);
    return static_cast<std::uint16_t>(looks.size() - 1);
}

void RunStore::Pass(const DrawnRun& run, RunCursor& at) const {
    const std::uint8_t flags = looks[run.look].flags;
    ++at.run;
    at.index += run.glyphs;
    if ((flags & NarrowAdvances) != 0) at.narrow += run.glyphs;
    else at.wide += run.glyphs;
    if ((flags & HasOffsets) != 0) at.offset += run.glyphs;
    if ((flags & OwnClusters) != 0) at.cluster += run.units;
    // The count itself takes one entry: {2, 512, 512} is passed by 3.
    if ((flags & HasLeads) != 0) at.lead += 1 + static_cast<std::uint32_t>(leads[at.lead]);
}

void RunStore::Compact() {
    ShrinkWasteful(runs);
    ShrinkWasteful(indices);
    ShrinkWasteful(narrow);
    ShrinkWasteful(wide);
    ShrinkWasteful(offsets);
    ShrinkWasteful(clusters);
    ShrinkWasteful(leads);
    // Without the keys FontOf can no longer match fonts to indices, so gather no runs after this.
    fontKeys = {};
}

}  // namespace wendle::host
