/*
 * Turns HarfBuzz glyph outlines into calls on an OutlineSink and reads advances in design units.
 * DrawOutline puts an OutlineTarget on the stack and passes its address through HarfBuzz as the
 * data pointer; the four callbacks get it back with TargetOf, scale and flip the points, and
 * forward them. The target also carries the open-figure flag from one callback to the next and the
 * first exception out of them.
 */
#include "host/pdf/harfbuzz_face.h"

#include <exception>
#include <stdexcept>

namespace wendle::host {
namespace {

// HarfBuzz calls back through C frames, so nothing may be thrown across
// them: the first error is kept and raised once the drawing has returned.
struct OutlineTarget {
    OutlineSink& sink;
    float scale;
    bool figureOpen = false;
    std::exception_ptr error;

    template <typename Step>
    void Run(Step step) noexcept {
        if (error) return;
        try {
            step();
        } catch (...) {
            error = std::current_exception();
        }
    }
    // HarfBuzz is y up; the sink is y down.
    float X(float x) const { return x * scale; }
    float Y(float y) const { return -y * scale; }
};

OutlineTarget& TargetOf(void* data) { return *static_cast<OutlineTarget*>(data); }

// A contour may start without the previous one having been closed; ending that one here keeps
// BeginFigure and EndFigure paired.
void MoveTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
    OutlineTarget& target = TargetOf(data);
    target.Run([&] {
        if (target.figureOpen) target.sink.EndFigure(false);
        target.sink.BeginFigure(target.X(x), target.Y(y));
        target.figureOpen = true;
    });
}

void LineTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
    OutlineTarget& target = TargetOf(data);
    target.Run([&] { target.sink.AddLine(target.X(x), target.Y(y)); });
}

void CubicTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x1, float y1, float x2, float y2,
             float x3, float y3, void*) {
    OutlineTarget& target = TargetOf(data);
    target.Run([&] {
        target.sink.AddBezier(target.X(x1), target.Y(y1), target.X(x2), target.Y(y2), target.X(x3),
                              target.Y(y3));
    });
}

void ClosePath(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) {
    OutlineTarget& target = TargetOf(data);
    target.Run([&] {
        if (target.figureOpen) target.sink.EndFigure(true);
        target.figureOpen = false;
    });
}

}  // namespace

// face_ holds a reference of its own, but drawFuncs is only borrowed and must outlive this object.
HarfBuzzFace::HarfBuzzFace(hb_face_t* face, float slant, hb_draw_funcs_t* drawFuncs)
    : face_(hb_face_reference(face)), font_(hb_font_create(face)), drawFuncs_(drawFuncs),
      unitsPerEm_(static_cast<std::uint16_t>(hb_face_get_upem(face))) {
    const auto scale = static_cast<int>(unitsPerEm_);
    // A scale equal to the units per em makes HarfBuzz report design units: an advance of half an
    // em in a 1000-unit face comes back as 500.
    hb_font_set_scale(font_.get(), scale, scale);
    hb_font_set_synthetic_slant(font_.get(), slant);
    // Faces are shared by the text systems of all threads.
    hb_font_make_immutable(font_.get());
}

std::int32_t HarfBuzzFace::AdvanceWidth(std::uint16_t glyph) const {
    return hb_font_get_glyph_h_advance(font_.get(), glyph);
}

void HarfBuzzFace::DrawOutline(std::uint16_t glyph, float emSize, OutlineSink& sink) const {
    if (unitsPerEm_ == 0) throw std::runtime_error("Could not draw a PDF glyph");
    // With 1000 units per em and an em size of 12 the scale is 0.012, so the point (500, 700)
    // reaches the sink as (6, -8.4).
    OutlineTarget target{sink, emSize / static_cast<float>(unitsPerEm_), false, nullptr};
    sink.SetEvenOdd(false);  // TrueType and CFF outlines fill by the non-zero rule
    hb_font_get_glyph_shape(font_.get(), glyph, drawFuncs_, &target);
    // Comes before the last EndFigure so that a sink that has thrown gets no further calls.
    if (target.error) std::rethrow_exception(target.error);
    if (target.figureOpen) sink.EndFigure(false);
}

HbDrawFuncsPtr HarfBuzzFace::MakeDrawFuncs() {
    HbDrawFuncsPtr funcs(hb_draw_funcs_create());
    hb_draw_funcs_set_move_to_func(funcs.get(), MoveTo, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(funcs.get(), LineTo, nullptr, nullptr);
    // No quadratic callback is set, so HarfBuzz passes TrueType curves on as cubics.
    hb_draw_funcs_set_cubic_to_func(funcs.get(), CubicTo, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(funcs.get(), ClosePath, nullptr, nullptr);
    hb_draw_funcs_make_immutable(funcs.get());
    return funcs;
}

}  // namespace wendle::host
