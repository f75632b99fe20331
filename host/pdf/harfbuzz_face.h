// A font face of the host layer: glyph outlines and design metrics read
// with HarfBuzz from the face Pango chose. Once made it changes no more, so
// any thread may measure and draw with it.
#pragma once

#include "host/pdf/glib_handles.h"
#include "pdf/text_layout.h"

namespace wendle::host {

class HarfBuzzFace final : public FontFace {
public:
    // Takes a new reference to the face; slant is the synthetic slant Pango
    // applies when a family has no italic of its own.
    HarfBuzzFace(hb_face_t* face, float slant, hb_draw_funcs_t* drawFuncs);

    std::uint16_t DesignUnitsPerEm() const override { return unitsPerEm_; }
    std::int32_t AdvanceWidth(std::uint16_t glyph) const override;
    void DrawOutline(std::uint16_t glyph, float emSize, OutlineSink& sink) const override;

    // Draw functions that forward to an OutlineSink; shared by every face.
    static HbDrawFuncsPtr MakeDrawFuncs();

private:
    HbFacePtr face_;
    HbFontPtr font_;  // scaled to design units
    hb_draw_funcs_t* drawFuncs_;
    std::uint16_t unitsPerEm_;
};

}  // namespace wendle::host
