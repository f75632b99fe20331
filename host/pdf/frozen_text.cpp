/*
 * Draws a frozen layout from its records, leaving out pieces, stretches and lines outside the band
 * from context.top to context.bottom. Each level stores only where its range ends in the next
 * level's vector; the range starts at the previous entry's end, or at 0 for the first.
 */
#include "host/pdf/frozen_text.h"

#include "host/pdf/pango_units.h"

namespace wendle::host {

// Passes over pieces, stretches and lines by the same tests as the drawing
// of a layout that is not frozen.
void FrozenText::Draw(const DrawContext& context, TextRenderer& renderer, const RecordedText& text, float originX,
                      float originY) const {
    std::uint32_t stretchIndex = 0;
    for (const Piece& piece : pieces) {
        const std::uint32_t firstStretch = stretchIndex;
        // Moved on before the band test, so that a skipped piece still leaves the next one its
        // right first stretch.
        stretchIndex = piece.stretchEnd;
        const float pieceTop = originY + piece.top;
        if (pieceTop + piece.height < context.top || pieceTop >= context.bottom) continue;
        for (std::uint32_t s = firstStretch; s < piece.stretchEnd; ++s) {
            const Stretch& stretch = stretches[s];
            // Relies on stretches running downwards: the first one below the band ends the piece,
            // while one above it is merely skipped.
            if (pieceTop + Points(stretch.top) >= context.bottom) break;
            if (pieceTop + Points(stretch.top + stretch.height) < context.top) continue;
            // Each stretch has its own start cursor, so skipped stretches need no walk through
            // their runs.
            RunCursor at = stretch.start;
            std::uint32_t line = s == 0 ? 0 : stretches[s - 1].lineEnd;
            for (; line < stretch.lineEnd; ++line) {
                const Line& frozen = lines[line];
                const float baselineY = pieceTop + Points(frozen.baseline);
                if (baselineY >= context.bottom) break;
                if (baselineY < context.top) {
                    // Passed over: the cursor moves past the line's records.
                    while (at.run < frozen.runEnd) runs.Pass(runs.runs[at.run], at);
                    continue;
                }
                while (at.run < frozen.runEnd) {
                    DrawRecordedRun(context, renderer, text, originX, pieceTop, frozen.baseline, runs, runs.runs[at.run],
                                    at);
                }
            }
        }
    }
}

void FrozenText::Compact() {
    ShrinkWasteful(metrics);
    ShrinkWasteful(pieces);
    ShrinkWasteful(stretches);
    ShrinkWasteful(lines);
    runs.Compact();
}

}  // namespace wendle::host
