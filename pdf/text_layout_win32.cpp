// The text-layout interface on DirectWrite. DirectWrite calls back through
// COM: the Renderer, the Outline geometry sink and the Effect attached to
// ranges below. Errors raised inside a callback are kept, reported to
// DirectWrite as E_FAIL, and raised again once its call has returned.
#include <windows.h>
#include <d2d1.h>
#include <dwrite.h>
#include <wrl/client.h>

#include <exception>
#include <stdexcept>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "pdf/pdf_page.h"
#include "pdf/text_layout.h"
#include "text/errors.h"
#include "text/utf8.h"
#include "text/wide_text_win32.h"

// COM objects are released through their interfaces, never deleted through
// a base pointer, so the interfaces' non-virtual destructors are by design.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

namespace wendle {
namespace {

using Microsoft::WRL::ComPtr;

// Both sides count UTF-16 code units, so positions carry over unchanged.
DWRITE_TEXT_RANGE Range(TextRange range) { return DWRITE_TEXT_RANGE{range.start, range.length}; }

// A drawing effect: the colour travels with the range and comes back as the
// callbacks' client drawing effect. Owned by the text system, never deleted
// through Release.
class Effect final : public IUnknown {
public:
    explicit Effect(const TextEffect& effect) : effect_(effect) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
        if (out == nullptr) return E_POINTER;
        if (iid == __uuidof(IUnknown)) {
            *out = static_cast<IUnknown*>(this);
            // COM hands out a counted pointer, which the caller gives back with Release.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return ++refCount_; }
    ULONG STDMETHODCALLTYPE Release() noexcept override { return --refCount_; }

    // How Renderer::EffectOf gets from the COM object back to the portable effect.
    const TextEffect& effect() const noexcept { return effect_; }

private:
    // A reference, not a copy: the TextEffect must stay alive and in place for as long as this
    // wrapper is used.
    const TextEffect& effect_;
    // Starts at 1 for the owner's hold, so balanced AddRef and Release calls bring it back to 1.
    ULONG refCount_ = 1;
};

// Forwards one glyph's outline to an OutlineSink; lives on the stack for one
// GetGlyphRunOutline call.
class Outline final : public ID2D1SimplifiedGeometrySink {
public:
    explicit Outline(OutlineSink& sink) : sink_(sink) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
        if (out == nullptr) return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(ID2D1SimplifiedGeometrySink)) {
            *out = static_cast<ID2D1SimplifiedGeometrySink*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count is fixed because DrawOutline's stack frame decides the lifetime; AddRef and
    // Release have no say in it.
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return 1; }
    ULONG STDMETHODCALLTYPE Release() noexcept override { return 1; }

    void STDMETHODCALLTYPE SetFillMode(D2D1_FILL_MODE mode) noexcept override {
        // Alternate is Direct2D's name for the even-odd rule; the other mode, winding, arrives as
        // false.
        Run([&] { sink_.SetEvenOdd(mode == D2D1_FILL_MODE_ALTERNATE); });
    }
    // Segment flags concern how a path is stroked, and OutlineSink has no counterpart for them.
    void STDMETHODCALLTYPE SetSegmentFlags(D2D1_PATH_SEGMENT) noexcept override {}
    void STDMETHODCALLTYPE BeginFigure(D2D1_POINT_2F point, D2D1_FIGURE_BEGIN) noexcept override {
        Run([&] { sink_.BeginFigure(point.x, point.y); });
    }
    // Each point ends a segment that begins where the previous one ended, so the points must be
    // forwarded in order.
    void STDMETHODCALLTYPE AddLines(const D2D1_POINT_2F* points, UINT count) noexcept override {
        Run([&] {
            for (UINT i = 0; i < count; ++i) sink_.AddLine(points[i].x, points[i].y);
        });
    }
    void STDMETHODCALLTYPE AddBeziers(const D2D1_BEZIER_SEGMENT* segments, UINT count) noexcept override {
        Run([&] {
            for (UINT i = 0; i < count; ++i) {
                const D2D1_BEZIER_SEGMENT& s = segments[i];
                // The first two points are the control points and the third is the end of the
                // curve.
                sink_.AddBezier(s.point1.x, s.point1.y, s.point2.x, s.point2.y, s.point3.x, s.point3.y);
            }
        });
    }
    void STDMETHODCALLTYPE EndFigure(D2D1_FIGURE_END end) noexcept override {
        Run([&] { sink_.EndFigure(end == D2D1_FIGURE_END_CLOSED); });
    }
    // The drawing callbacks return void, so an error from the sink is not visible to DirectWrite;
    // it waits in error_ for RaiseStoredError.
    HRESULT STDMETHODCALLTYPE Close() noexcept override { return S_OK; }

    void RaiseStoredError() const {
        if (error_) std::rethrow_exception(error_);
    }

private:
    template <typename Step>
    void Run(Step step) noexcept {
        // After the first error the remaining steps are skipped, so the sink gets no further
        // pieces of a broken outline and the first exception is the one kept.
        if (error_) return;
        try {
            step();
        } catch (...) {
            // An exception must not unwind through DirectWrite's frames, and in this noexcept
            // function it would end the process.
            error_ = std::current_exception();
        }
    }

    OutlineSink& sink_;
    std::exception_ptr error_;
};

// The portable face over a DirectWrite one. Made only by DWriteTextSystem::FaceOf, which keeps one
// for each DirectWrite face, so that its address can serve as the font's identity.
class DWriteFace final : public FontFace {
public:
    explicit DWriteFace(IDWriteFontFace* face) : face_(face) {
        DWRITE_FONT_METRICS metrics{};
        face_->GetMetrics(&metrics);
        // Read once, as the design units of a face do not change.
        unitsPerEm_ = metrics.designUnitsPerEm;
    }

    std::uint16_t DesignUnitsPerEm() const override { return unitsPerEm_; }

    std::int32_t AdvanceWidth(std::uint16_t glyph) const override {
        DWRITE_GLYPH_METRICS metrics{};
        CheckHResult(face_->GetDesignGlyphMetrics(&glyph, 1, &metrics, FALSE), "Could not measure a PDF glyph");
        // In design units, to be read against DesignUnitsPerEm: 1024 in a face of 2048 units is
        // half an em, or 6 points at size 12.
        return static_cast<std::int32_t>(metrics.advanceWidth);
    }

    void DrawOutline(std::uint16_t glyph, float emSize, OutlineSink& sink) const override {
        Outline outline(sink);
        // One glyph without advances or offsets, neither sideways nor right to left, so the
        // outline is given relative to the glyph's own origin.
        const HRESULT hr =
            face_->GetGlyphRunOutline(emSize, &glyph, nullptr, nullptr, 1, FALSE, FALSE, &outline);
        // Comes before the check of hr, so that an exception from the sink reaches the caller as
        // it was raised and not as the general drawing message.
        outline.RaiseStoredError();
        CheckHResult(hr, "Could not draw a PDF glyph");
    }

private:
    // Holds a counted reference, so the DirectWrite face stays alive and its address, the key in
    // faces_, cannot be reused for another face.
    ComPtr<IDWriteFontFace> face_;
    std::uint16_t unitsPerEm_ = 0;
};

// Renderer holds a reference to the system, while its DrawGlyphRun calls FaceOf and so is defined
// only after the class is complete.
class DWriteTextSystem;

// The renderer DirectWrite draws through: converts each callback for the
// portable renderer, which writes the page content.
class Renderer final : public IDWriteTextRenderer {
public:
    Renderer(TextRenderer& target, DWriteTextSystem& system) : target_(target), system_(system) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
        if (out == nullptr) return E_POINTER;
        // IDWriteTextRenderer derives from IDWritePixelSnapping, so one pointer answers for all
        // three interfaces.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDWriteTextRenderer) ||
            iid == __uuidof(IDWritePixelSnapping)) {
            *out = static_cast<IDWriteTextRenderer*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // As with Outline, the object lives on the stack, here for one DWriteTextLayout::Draw call,
    // and the count is not used.
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return 1; }
    ULONG STDMETHODCALLTYPE Release() noexcept override { return 1; }

    // A PDF has no pixel grid, so baselines keep their fractional positions instead of being
    // rounded to device pixels.
    HRESULT STDMETHODCALLTYPE IsPixelSnappingDisabled(void*, BOOL* disabled) noexcept override {
        *disabled = TRUE;
        return S_OK;
    }
    // The identity: callback coordinates are already the layout coordinates the portable renderer
    // expects.
    HRESULT STDMETHODCALLTYPE GetCurrentTransform(void*, DWRITE_MATRIX* transform) noexcept override {
        *transform = DWRITE_MATRIX{1, 0, 0, 1, 0, 0};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelsPerDip(void*, FLOAT* pixelsPerDip) noexcept override {
        *pixelsPerDip = 1.0f;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawGlyphRun(void* context, FLOAT originX, FLOAT originY,
                                           DWRITE_MEASURING_MODE, const DWRITE_GLYPH_RUN* run,
                                           const DWRITE_GLYPH_RUN_DESCRIPTION* description,
                                           IUnknown* effect) noexcept override;
    HRESULT STDMETHODCALLTYPE DrawUnderline(void* context, FLOAT originX, FLOAT originY,
                                            const DWRITE_UNDERLINE* underline,
                                            IUnknown* effect) noexcept override {
        // Both sides measure the offset from the baseline downwards, so the values are copied
        // without a change of sign.
        return Capture([&] {
            target_.DrawUnderline(ContextOf(context), originX, originY,
                                  TextDecoration{underline->width, underline->thickness, underline->offset},
                                  EffectOf(effect));
        });
    }
    HRESULT STDMETHODCALLTYPE DrawStrikethrough(void* context, FLOAT originX, FLOAT originY,
                                                const DWRITE_STRIKETHROUGH* strikethrough,
                                                IUnknown* effect) noexcept override {
        // A line above the baseline has a negative offset: baseline 100, offset -4 and thickness 1
        // put the rectangle's top at 96 and its PDF y at 792 - 96 - 1 = 695.
        return Capture([&] {
            target_.DrawStrikethrough(ContextOf(context), originX, originY,
                                      TextDecoration{strikethrough->width, strikethrough->thickness,
                                                     strikethrough->offset},
                                      EffectOf(effect));
        });
    }
    HRESULT STDMETHODCALLTYPE DrawInlineObject(void*, FLOAT, FLOAT, IDWriteInlineObject*, BOOL, BOOL,
                                               IUnknown*) noexcept override {
        // DWriteTextLayout attaches no inline objects to its text, so there is nothing to convert
        // here.
        return E_NOTIMPL;
    }

    void RaiseStoredError() const {
        if (error_) std::rethrow_exception(error_);
    }

private:
    // The pointer is the one DWriteTextLayout::Draw passed in, valid only while that call runs;
    // the cast gives back the const that was removed there.
    static const DrawContext& ContextOf(void* context) { return *static_cast<const DrawContext*>(context); }
    // Only our own effects are ever attached to ranges.
    static const TextEffect* EffectOf(IUnknown* effect) {
        // Null stays null, which the portable renderer paints in BodyColour. For any other pointer
        // the static cast relies on EffectFor having made the object.
        return effect != nullptr ? &static_cast<Effect*>(effect)->effect() : nullptr;
    }

    template <typename Step>
    HRESULT Capture(Step step) noexcept {
        // DirectWrite learns only that the callback failed; the exception itself waits in error_
        // until Draw raises it again.
        try {
            step();
            return S_OK;
        } catch (...) {
            error_ = std::current_exception();
            return E_FAIL;
        }
    }

    TextRenderer& target_;
    DWriteTextSystem& system_;
    std::exception_ptr error_;
};

// Owns what its layouts share: the factory, the text formats, the faces and the effect wrappers.
// Layouts refer back to it when formatting and drawing, so it must outlive them.
class DWriteTextSystem final : public TextSystem {
public:
    DWriteTextSystem() {
        // A shared factory uses the font data DirectWrite caches for the whole process.
        CheckHResult(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                         reinterpret_cast<IUnknown**>(factory_.GetAddressOf())),
                     "Could not start Windows text layout");
    }

    std::unique_ptr<TextLayout> CreateTextLayout(std::u16string_view text, const TextFormat& format,
                                                 float maxWidth, float maxHeight) override;

    // Faces and effects live as long as the text system, so that their
    // addresses stay valid identities for the whole export.
    const DWriteFace& FaceOf(IDWriteFontFace* face) {
        auto& owned = faces_[face];
        // The lookup above inserts an empty pointer for a new face; it is filled here, and later
        // calls return the same object.
        if (!owned) owned = std::make_unique<DWriteFace>(face);
        return *owned;
    }
    Effect& EffectFor(const TextEffect& effect) {
        // Keyed by address, not by colour: two TextEffects of equal colour get a wrapper each, and
        // one TextEffect used for many ranges gets a single wrapper.
        auto& owned = effects_[&effect];
        if (!owned) owned = std::make_unique<Effect>(effect);
        return *owned;
    }
    // Raises "The font <family> is not installed." when the system's fonts
    // have no family of that name: DirectWrite would fail to measure the
    // text with a code that names no font.
    void RequireInstalled(std::u16string_view family);

private:
    // One text format per family, weight, size, alignment and tab stop: the
    // blocks of a document use a handful, and a format is never changed once
    // layouts are made from it.
    using FormatKey = std::tuple<std::u16string, std::int32_t, float, TextAlignment, float>;
    // The returned pointer is borrowed; formats_ keeps the reference that holds the format alive.
    IDWriteTextFormat* FormatFor(const TextFormat& format);

    ComPtr<IDWriteFactory> factory_;
    std::map<FormatKey, ComPtr<IDWriteTextFormat>> formats_;
    std::map<IDWriteFontFace*, std::unique_ptr<DWriteFace>> faces_;
    std::map<const TextEffect*, std::unique_ptr<Effect>> effects_;
    // Empty until the first family has to be looked up.
    ComPtr<IDWriteFontCollection> installed_;
    std::u16string lastInstalled_;  // the family found last, checked again for every code run
};

void DWriteTextSystem::RequireInstalled(std::u16string_view family) {
    // Only the last family found is remembered, so text alternating between two families searches
    // the collection at each change.
    if (family == lastInstalled_) return;
    if (!installed_) {
        // Fetched once per text system; FALSE asks DirectWrite not to look for newly installed
        // fonts first.
        CheckHResult(factory_->GetSystemFontCollection(installed_.GetAddressOf(), FALSE),
                     "Could not load the PDF text format");
    }
    // The copy supplies the terminating null that FindFamilyName needs and a view does not
    // promise.
    const std::u16string name(family);
    UINT32 index = 0;
    BOOL exists = FALSE;
    // An unknown name is not a failed call: it succeeds with exists set to FALSE, hence the
    // separate test below.
    CheckHResult(installed_->FindFamilyName(WideText(name), &index, &exists), "Could not load the PDF text format");
    if (!exists) throw std::runtime_error("The font " + EncodeUtf8(family) + " is not installed.");
    // Set only after a successful search, so a missing family raises again each time it is asked
    // for.
    lastInstalled_ = name;
}

HRESULT Renderer::DrawGlyphRun(void* context, FLOAT originX, FLOAT originY, DWRITE_MEASURING_MODE,
                               const DWRITE_GLYPH_RUN* run,
                               const DWRITE_GLYPH_RUN_DESCRIPTION* description,
                               IUnknown* effect) noexcept {
    // A run of another page's band draws nothing: return before converting it.
    const DrawContext& band = ContextOf(context);
    // The same half-open test as in the portable renderer. S_OK lets DirectWrite go on to the
    // following runs, which may lie inside the band.
    if (originY < band.top || originY >= band.bottom) return S_OK;
    return Capture([&] {
        const std::size_t count = run->glyphCount;
        GlyphRun glyphRun;
        // Inside Capture because making a new face can throw.
        glyphRun.face = &system_.FaceOf(run->fontFace);
        glyphRun.emSize = run->fontEmSize;
        glyphRun.indices = std::span<const std::uint16_t>(run->glyphIndices, count);
        // Without advances the span stays empty, and the portable renderer then counts each
        // advance as zero.
        if (run->glyphAdvances != nullptr) glyphRun.advances = std::span<const float>(run->glyphAdvances, count);
        // Declared outside the branch because glyphRun.offsets only points into it; the vector
        // must last until the target has returned.
        std::vector<GlyphOffset> offsets;
        if (run->glyphOffsets != nullptr) {
            offsets.reserve(count);
            for (std::size_t i = 0; i < count; ++i)
                offsets.push_back(GlyphOffset{run->glyphOffsets[i].advanceOffset,
                                              run->glyphOffsets[i].ascenderOffset});
            glyphRun.offsets = offsets;
        }
        glyphRun.bidiLevel = run->bidiLevel;

        GlyphRunDescription text;
        // Stays null without a description; the portable renderer then opens no span and its
        // glyphs carry no text.
        const GlyphRunDescription* textOrNull = nullptr;
        if (description != nullptr) {
            // The cluster map has one entry for each code unit, so the text and the map share
            // stringLength.
            text.text = Utf16View(description->string, description->stringLength);
            if (description->clusterMap != nullptr)
                text.clusterMap = std::span<const std::uint16_t>(description->clusterMap,
                                                                 description->stringLength);
            textOrNull = &text;
        }
        // The indices, advances, text and map are views of DirectWrite's own arrays, so the target
        // must finish with them before it returns.
        target_.DrawGlyphRun(ContextOf(context), originX, originY, glyphRun, textOrNull, EffectOf(effect));
    });
}

class DWriteTextLayout final : public TextLayout {
public:
    DWriteTextLayout(ComPtr<IDWriteTextLayout> layout, DWriteTextSystem& system)
        : layout_(std::move(layout)), system_(system) {}

    // DirectWrite's results for range formatting are ignored: a range it
    // cannot format keeps the layout's defaults.
    void SetFontWeight(TextRange range, std::int32_t weight) override {
        // The portable weights use DirectWrite's numbers, 400 for normal and 700 for bold, so a
        // cast is enough.
        layout_->SetFontWeight(static_cast<DWRITE_FONT_WEIGHT>(weight), Range(range));
    }
    void SetItalic(TextRange range) override { layout_->SetFontStyle(DWRITE_FONT_STYLE_ITALIC, Range(range)); }
    void SetStrikethrough(TextRange range) override { layout_->SetStrikethrough(TRUE, Range(range)); }
    void SetUnderline(TextRange range) override { layout_->SetUnderline(TRUE, Range(range)); }
    void SetFontFamily(TextRange range, std::u16string_view family) override {
        // Checked before the layout is touched, so a missing family raises an error with its name
        // and leaves the range unchanged.
        system_.RequireInstalled(family);
        const std::u16string name(family);
        layout_->SetFontFamilyName(WideText(name), Range(range));
    }
    void SetDrawingEffect(TextRange range, const TextEffect* effect) override {
        // Null takes the effect off the range, which then draws in BodyColour.
        layout_->SetDrawingEffect(effect != nullptr ? &system_.EffectFor(*effect) : nullptr, Range(range));
    }

    std::vector<LineMetrics> GetLineMetrics() override {
        UINT32 count = 0;
        // Asks only for the number of lines. With no buffer DirectWrite reports the buffer as too
        // small, which is expected, so the result is not checked; the second call's is.
        layout_->GetLineMetrics(nullptr, 0, &count);
        std::vector<DWRITE_LINE_METRICS> metrics(count);
        CheckHResult(layout_->GetLineMetrics(metrics.data(), count, &count), "Could not measure PDF lines");
        metrics.resize(count);
        std::vector<LineMetrics> lines;
        lines.reserve(metrics.size());
        for (const DWRITE_LINE_METRICS& line : metrics)
            lines.push_back(LineMetrics{line.length, line.height, line.baseline});
        return lines;
    }

    void Draw(const DrawContext& context, TextRenderer& target, float originX, float originY) override {
        Renderer renderer(target, system_);
        // The const is removed only to fit the void pointer. The whole layout is walked on each
        // call and the band picks the runs: with origin 60 and bottom 732, a baseline 680 down the
        // layout falls at 740 and is skipped.
        const HRESULT hr = layout_->Draw(const_cast<DrawContext*>(&context), &renderer, originX, originY);
        // Raised before hr is checked, as hr would otherwise hide the renderer's own error behind
        // the general message.
        renderer.RaiseStoredError();
        CheckHResult(hr, "Could not render PDF text");
    }

    // A range that cannot be hit-tested gets no link rectangle; its text is
    // drawn all the same. This is the one layout call whose failure is not
    // an error: a page without one clickable area is still the whole page.
    std::vector<HitTestRect> HitTestTextRange(TextRange range, float originX, float originY) override {
        UINT32 count = 0;
        // Asks for the number of rectangles first; count stays 0 when there are none to report,
        // and the list is then empty.
        layout_->HitTestTextRange(range.start, range.length, originX, originY, nullptr, 0, &count);
        std::vector<HitTestRect> rects;
        if (count == 0) return rects;
        std::vector<DWRITE_HIT_TEST_METRICS> metrics(count);
        // On failure rects is still empty, so the caller sees the same result as for a range
        // without rectangles.
        if (FAILED(layout_->HitTestTextRange(range.start, range.length, originX, originY, metrics.data(),
                                             count, &count)))
            return rects;
        metrics.resize(count);
        for (const DWRITE_HIT_TEST_METRICS& m : metrics)
            rects.push_back(HitTestRect{m.left, m.top, m.width, m.height});
        return rects;
    }

private:
    ComPtr<IDWriteTextLayout> layout_;
    // Used for the family check, the effect wrappers and the faces met while drawing, so the
    // system must outlive the layout.
    DWriteTextSystem& system_;
};

IDWriteTextFormat* DWriteTextSystem::FormatFor(const TextFormat& format) {
    // A reference to the map's slot, empty for a new key. If a step below throws, the slot stays
    // empty and the next call with this key tries again.
    ComPtr<IDWriteTextFormat>& textFormat = formats_[FormatKey{std::u16string(format.family), format.weight, format.size,
                                                               format.alignment, format.incrementalTabStop}];
    if (textFormat) return textFormat.Get();
    // Reached only for a new format; for a cached one the family has already been found.
    RequireInstalled(format.family);
    const std::u16string family(format.family);
    ComPtr<IDWriteTextFormat> made;
    // The null collection means the system's fonts, the same ones RequireInstalled searched.
    CheckHResult(factory_->CreateTextFormat(WideText(family), nullptr,
                                            static_cast<DWRITE_FONT_WEIGHT>(format.weight),
                                            DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, format.size,
                                            L"", made.GetAddressOf()),
                 "Could not load the PDF text format");
    switch (format.alignment) {
    case TextAlignment::Center: made->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_CENTER); break;
    case TextAlignment::Trailing: made->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_TRAILING); break;
    // Leading is what a new DirectWrite format already has.
    case TextAlignment::Leading: break;
    }
    made->SetIncrementalTabStop(format.incrementalTabStop);
    // Stored only once alignment and tab stop are set, so the cache holds no half-prepared format.
    textFormat = std::move(made);
    return textFormat.Get();
}

std::unique_ptr<TextLayout> DWriteTextSystem::CreateTextLayout(std::u16string_view text,
                                                               const TextFormat& format, float maxWidth,
                                                               float maxHeight) {
    IDWriteTextFormat* textFormat = FormatFor(format);
    // DirectWrite copies the text; it needs no terminator.
    ComPtr<IDWriteTextLayout> layout;
    // The length is in UTF-16 code units. Lines wrap at maxWidth, which is also the width that
    // centred and trailing text is aligned within.
    CheckHResult(factory_->CreateTextLayout(WideChars(text), static_cast<UINT32>(text.size()), textFormat,
                                            maxWidth, maxHeight, layout.GetAddressOf()),
                 "Could not lay out PDF text");
    return std::make_unique<DWriteTextLayout>(std::move(layout), *this);
}

}  // namespace

std::unique_ptr<TextSystem> CreateTextSystem() {
    // The constructor creates the factory, so a failure to start DirectWrite is raised here and
    // not at the first layout.
    return std::make_unique<DWriteTextSystem>();
}

// Faces belong to their system, and DirectWrite's behaviour with layouts
// made on several threads at once is not known here: one at a time.
std::size_t ConcurrentTextSystems() { return 1; }

}  // namespace wendle
