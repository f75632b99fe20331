// The text-layout engine the PDF export draws with, as a small interface of
// its own. On Windows it is DirectWrite (text_layout_win32.cpp); elsewhere the
// host layer implements it with Pango, HarfBuzz and fontconfig. Everything
// above it (pagination, glyph capture, the PDF objects) is one code path.
//
// Coordinates are points, y down. Text positions and lengths count UTF-16
// code units of the layout's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wendle {

struct DrawContext;  // the page band being drawn; see pdf_page.h

struct TextRange {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
};

// A drawing effect attached to a range: the PDF colour operands its glyphs
// and decorations are painted with. The layout keeps only the pointer.
struct TextEffect {
    std::string_view colour;
};

enum class TextAlignment { Leading, Center, Trailing };

struct TextFormat {
    std::u16string_view family;
    std::int32_t weight = 400;
    float size = 0;
    TextAlignment alignment = TextAlignment::Leading;
    float incrementalTabStop = 0;
};

struct LineMetrics {
    std::uint32_t length = 0;  // code units, line break included
    float height = 0;
    float baseline = 0;        // from the top of the line
};

struct HitTestRect {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

// Receives one glyph outline, y down, origin on the baseline at the glyph's
// origin.
class OutlineSink {
public:
    virtual void SetEvenOdd(bool evenOdd) = 0;
    virtual void BeginFigure(float x, float y) = 0;
    virtual void AddLine(float x, float y) = 0;
    virtual void AddBezier(float x1, float y1, float x2, float y2, float x3, float y3) = 0;
    virtual void EndFigure(bool closed) = 0;

protected:
    ~OutlineSink() = default;
};

// A font face that drew a glyph run. Its address is its identity; it lives
// at least as long as the TextSystem that handed it out. Where
// ConcurrentTextSystems() is above 1, every text system of the process hands
// out the same face for the same font, any thread may use it, and it lives
// until the process ends.
class FontFace {
public:
    virtual ~FontFace() = default;
    virtual std::uint16_t DesignUnitsPerEm() const = 0;
    // Raises "Could not measure a PDF glyph".
    virtual std::int32_t AdvanceWidth(std::uint16_t glyph) const = 0;
    // Raises "Could not draw a PDF glyph".
    virtual void DrawOutline(std::uint16_t glyph, float emSize, OutlineSink& sink) const = 0;
};

struct GlyphOffset {
    float advanceOffset = 0;   // along the run's direction
    float ascenderOffset = 0;  // up
};

// Glyphs in logical order; a right-to-left run (odd bidi level) starts at its
// right edge and advances to the left.
struct GlyphRun {
    const FontFace* face = nullptr;
    float emSize = 0;
    std::span<const std::uint16_t> indices;
    std::span<const float> advances;
    std::span<const GlyphOffset> offsets;  // empty: no offsets
    std::uint32_t bidiLevel = 0;
};

// The characters of a run; clusterMap[i] is the first glyph of character i.
struct GlyphRunDescription {
    std::u16string_view text;
    std::span<const std::uint16_t> clusterMap;
};

struct TextDecoration {
    float width = 0;
    float thickness = 0;
    float offset = 0;  // from the baseline, down
};

// Receives what a layout draws, synchronously, from TextLayout::Draw.
class TextRenderer {
public:
    virtual void DrawGlyphRun(const DrawContext& context, float originX, float originY,
                              const GlyphRun& run, const GlyphRunDescription* description,
                              const TextEffect* effect) = 0;
    virtual void DrawUnderline(const DrawContext& context, float originX, float originY,
                               const TextDecoration& decoration, const TextEffect* effect) = 0;
    virtual void DrawStrikethrough(const DrawContext& context, float originX, float originY,
                                   const TextDecoration& decoration, const TextEffect* effect) = 0;

protected:
    ~TextRenderer() = default;
};

class TextLayout {
public:
    virtual ~TextLayout() = default;
    // Range formatting; a range the engine cannot format is left as it is.
    // Where the engine uses only installed fonts (DirectWrite),
    // SetFontFamily raises "The font <family> is not installed." for a
    // family the system lacks, as CreateTextLayout does for the format's.
    virtual void SetFontWeight(TextRange range, std::int32_t weight) = 0;
    virtual void SetItalic(TextRange range) = 0;
    virtual void SetStrikethrough(TextRange range) = 0;
    virtual void SetUnderline(TextRange range) = 0;
    virtual void SetFontFamily(TextRange range, std::u16string_view family) = 0;
    virtual void SetDrawingEffect(TextRange range, const TextEffect* effect) = 0;
    // Raises "Could not measure PDF lines".
    virtual std::vector<LineMetrics> GetLineMetrics() = 0;
    // GetLineMetrics for the last time: a frozen layout, which draws without
    // them, may hand over its own and keep none.
    virtual std::vector<LineMetrics> TakeLineMetrics() { return GetLineMetrics(); }
    // Calls the renderer for every glyph run and decoration. An error the
    // renderer raises propagates; an engine failure raises "Could not render
    // PDF text".
    virtual void Draw(const DrawContext& context, TextRenderer& renderer, float originX,
                      float originY) = 0;
    // One rectangle per line (and per direction run) of the range; empty when
    // the engine cannot hit-test.
    virtual std::vector<HitTestRect> HitTestTextRange(TextRange range, float originX,
                                                      float originY) = 0;
    // Keeps only what Draw and GetLineMetrics need and releases the rest of
    // the engine's state. Called on the thread that made the layout, once
    // its formatting is set; neither the Set calls nor HitTestTextRange are
    // made afterwards (the Pango layer ignores them and finds no rectangles).
    // Called before GetLineMetrics, it lays the text out a part at a time,
    // never holding the engine's layout of all of it. GetLineMetrics returns
    // what it would have, and Draw draws exactly what it would have. Where
    // ConcurrentTextSystems() is above 1, a frozen layout shares nothing with
    // its text system: it may be drawn on another thread while the system
    // goes on making layouts, and may outlive the system. Draw and
    // GetLineMetrics of one layout are not to be called on two threads at
    // once. Engines with nothing to release keep the layout as it is.
    virtual void Freeze() {}
    // Freezes the layout after hit-testing each range at (0, 0): returns,
    // range by range, what HitTestTextRange(range, 0, 0) returns. The Pango
    // layer does both a part of the text at a time when the layout was not
    // measured before.
    virtual std::vector<std::vector<HitTestRect>> FreezeAfterHitTests(std::span<const TextRange> ranges) {
        std::vector<std::vector<HitTestRect>> rects;
        rects.reserve(ranges.size());
        for (const TextRange& range : ranges) rects.push_back(HitTestTextRange(range, 0, 0));
        Freeze();
        return rects;
    }
};

class TextSystem {
public:
    virtual ~TextSystem() = default;
    // Raises "Could not load the PDF text format", "Could not lay out PDF
    // text" or, see SetFontFamily, "The font <family> is not installed.".
    virtual std::unique_ptr<TextLayout> CreateTextLayout(std::u16string_view text,
                                                         const TextFormat& format,
                                                         float maxWidth, float maxHeight) = 0;
};

// Raises "Could not start Windows text layout".
std::unique_ptr<TextSystem> CreateTextSystem();

// How many text systems may lay out text at the same time on different
// threads, each system and its layouts used by one thread; 1 where the
// engine is not known to allow more. At least 1.
std::size_t ConcurrentTextSystems();

}  // namespace wendle
