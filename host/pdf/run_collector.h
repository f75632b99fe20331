// Gathers one Pango run into the records of a RunStore: its look, its kept
// glyphs with their advances and offsets, and its cluster map.
#pragma once

#include <pango/pango.h>

#include <cstdint>
#include <vector>

#include "host/pdf/run_records.h"
#include "host/pdf/utf16_offsets.h"

namespace wendle::host {

struct ClusterStart {
    int byte;
    std::size_t glyph;  // first kept glyph of the cluster, or count when none
};

// What gathering one run works in, kept between runs so that drawing
// allocates nothing once the buffers have grown.
struct RunScratch {
    std::vector<int> widths;  // of the kept glyphs, Pango units
    std::vector<float> advances;
    std::vector<GlyphOffset> offsets;
    std::vector<ClusterStart> clusters;
    std::vector<std::uint16_t> clusterMap;
};

// A run to gather: Pango's glyphs, where they stand and how they look.
struct RunSource {
    const PangoGlyphItem* run = nullptr;
    std::uint32_t firstByte = 0;  // of the run's text in the whole text
    int x = 0;                    // Pango units from the layout's left
    int width = 0;
    const void* fontKey = nullptr;  // the same for every run of the font
    const RunFont* font = nullptr;
    bool underline = false;
    bool strikethrough = false;
    std::uint16_t effect = 0;  // the effect's mark, 0 for none
};

// Appends the run's records to store; a run without a font or glyphs adds
// nothing.
void CollectRun(RunStore& store, RunScratch& scratch, const Utf16Offsets& offsets, const RunSource& source);

}  // namespace wendle::host
