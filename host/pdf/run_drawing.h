// Draws a recorded run (run_records.h) through a TextRenderer: its glyph
// run, underline and strikethrough, by arithmetic on the records alone, so
// that a frozen layout draws on any thread.
#pragma once

#include <span>
#include <string_view>

#include "host/pdf/run_records.h"
#include "pdf/pdf_page.h"
#include "pdf/text_layout.h"

namespace wendle::host {

// What the records of a layout refer to: its text and, by mark (1-based),
// its effects.
struct RecordedText {
    std::u16string_view text;
    std::span<const TextEffect* const> effects;

    const TextEffect* EffectOf(std::int32_t mark) const {
        const auto index = static_cast<std::size_t>(mark);
        return index >= 1 && index <= effects.size() ? effects[index - 1] : nullptr;
    }
};

// Draws run, whose records the cursor is at, and moves the cursor past
// them. originY is the top of the piece the baseline (Pango units) is
// counted from.
void DrawRecordedRun(const DrawContext& context, TextRenderer& renderer, const RecordedText& text, float originX,
                     float originY, int baseline, const RunStore& store, const DrawnRun& run, RunCursor& at);

}  // namespace wendle::host
