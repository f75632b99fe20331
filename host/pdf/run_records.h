// The plain records a layout's drawn runs are kept in: gathered from Pango
// (run_collector.h), drawn by arithmetic alone (run_drawing.h).
#pragma once

#include <cstdint>
#include <vector>

#include "pdf/text_layout.h"

namespace wendle::host {

// What a drawn run takes from its font.
struct RunFont {
    const FontFace* face = nullptr;
    float emSize = 0;
    TextDecoration underline;
    TextDecoration strikethrough;
};

// Drawing goes in two steps: the runs of a line are gathered from Pango
// into plain records (CollectRun), then drawn from them (DrawRecordedRun) by
// arithmetic alone. A frozen layout keeps the records of all its text and
// no Pango layout. Positions stay in Pango units and are converted where
// they are drawn, in the same expressions whether frozen or not.
enum RunFlag : std::uint8_t {
    Underlined = 1,
    Struck = 2,
    HasOffsets = 4,      // offsets has one per glyph
    NarrowAdvances = 8,  // each advance is a width in narrow, else in wide
    OwnClusters = 16,    // clusters has one per code unit, else the map is i -> i
    HasLeads = 32,       // leads has a count, then the widths of empty glyphs before the first kept one
};

// What runs share: a text has few of them.
struct RunLook {
    std::uint16_t font = 0;    // in RunStore::fonts
    std::uint16_t effect = 0;  // the effect's mark, 0 for none
    std::uint8_t level = 0;    // bidi
    std::uint8_t flags = 0;    // RunFlag

    friend bool operator==(const RunLook&, const RunLook&) = default;
};

// Gives back the memory a vector has grown beyond its records, unless that
// is under a quarter of it: the copy that shrinking makes would then cost
// more at the export's peak than the few bytes kept for the layout's life.
template <typename T>
void ShrinkWasteful(std::vector<T>& records) {
    if (records.capacity() - records.size() > records.capacity() / 4) records.shrink_to_fit();
}

// Text of short styled runs has about one per character.
struct DrawnRun {
    std::int32_t x = 0;  // Pango units from the layout's left
    std::int32_t width = 0;
    std::uint32_t firstUnit = 0;  // of the text it draws
    std::uint16_t units = 0;      // a piece is at most MaxPieceUnits long
    std::uint16_t glyphs = 0;     // kept glyphs; the cluster map counts them in 16 bits too
    std::uint16_t look = 0;       // in RunStore::looks
};
static_assert(sizeof(DrawnRun) == 20);

// Where the records of a run start in each array of a RunStore.
struct RunCursor {
    std::uint32_t run = 0;
    std::uint32_t index = 0;
    std::uint32_t narrow = 0;
    std::uint32_t wide = 0;
    std::uint32_t offset = 0;
    std::uint32_t cluster = 0;
    std::uint32_t lead = 0;
};

// The records of drawn runs, array by array; a run's records are found
// by walking the runs in order with a RunCursor.
struct RunStore {
    std::vector<DrawnRun> runs;
    std::vector<std::uint16_t> indices;
    std::vector<std::uint16_t> narrow;  // advances as Pango units
    std::vector<float> wide;            // advances in points
    std::vector<GlyphOffset> offsets;
    std::vector<std::uint16_t> clusters;
    std::vector<std::int32_t> leads;  // Pango units
    std::vector<RunFont> fonts;
    std::vector<const void*> fontKeys;  // what each font was gathered from
    std::vector<RunLook> looks;

    RunCursor End() const;
    // Empties the records, keeping the fonts and the memory.
    void ClearRuns();
    // The font gathered from key, added with font when new.
    std::uint16_t FontOf(const void* key, const RunFont& font);
    // Raises "Could not render PDF text" past 65536 looks.
    std::uint16_t LookOf(const RunLook& look);
    // Moves the cursor past the records of run, which it is at.
    void Pass(const DrawnRun& run, RunCursor& at) const;
    void Compact();
};

}  // namespace wendle::host
