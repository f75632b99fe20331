// A font face for tests: glyph i advances by 500 + i design units of 1000
// per em and is a box outline, except glyph 3, which has no outline (a space).
#pragma once

#include "pdf/text_layout.h"

namespace wendle::testing {

class FakeFace final : public FontFace {
public:
    std::uint16_t DesignUnitsPerEm() const override { return 2000; }
    std::int32_t AdvanceWidth(std::uint16_t glyph) const override { return 2 * (500 + glyph); }
    void DrawOutline(std::uint16_t glyph, float emSize, OutlineSink& sink) const override {
        if (glyph == 3) return;
        const float s = emSize / 1000;
        sink.SetEvenOdd(glyph == 7);
        sink.BeginFigure(0, 0);
        sink.AddLine(100 * s, 0);
        sink.AddBezier(100 * s, -50 * s, 50 * s, -700 * s, 0, -700 * s);
        sink.EndFigure(true);
    }
};

}  // namespace wendle::testing
