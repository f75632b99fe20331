// What a frozen layout keeps of its text: the lines' metrics and the records
// of their runs, by piece and stretch, so that drawing passes over what lies
// outside the band as it does with Pango's layouts. No Pango object.
#pragma once

#include <cstdint>
#include <vector>

#include "host/pdf/run_drawing.h"
#include "host/pdf/run_records.h"
#include "pdf/pdf_page.h"
#include "pdf/text_layout.h"

namespace wendle::host {

struct FrozenText {
    struct Piece {
        float top = 0;
        float height = 0;
        std::uint32_t stretchEnd = 0;
    };
    struct Stretch {
        int top = 0;
        int height = 0;
        std::uint32_t lineEnd = 0;
        RunCursor start;
    };
    struct Line {
        int baseline = 0;  // Pango units from the top of the piece
        std::uint32_t runEnd = 0;
    };

    std::vector<LineMetrics> metrics;
    std::vector<Piece> pieces;
    std::vector<Stretch> stretches;
    std::vector<Line> lines;
    RunStore runs;

    // Draws as the layout drew before it froze.
    void Draw(const DrawContext& context, TextRenderer& renderer, const RecordedText& text, float originX,
              float originY) const;
    void Compact();
};

}  // namespace wendle::host
