/*
 * Writes glyph runs, underlines and strikethroughs as PDF operators at the end of the page's
 * content string. A run's characters are first sorted by glyph, then its colour, optional span and
 * text object are opened, each glyph is captured by the registry and placed, and the text object
 * and span are closed in reverse order. Decorations become filled rectangles. Runs and decorations
 * pass the same baseline test first, so what belongs to another page adds nothing.
 */
#include "pdf/pdf_renderer.h"

#include <algorithm>

namespace wendle {
namespace {

bool OutsideBand(const DrawContext& context, float originY) {
    // Half-open, so where two bands meet at 672 a baseline of exactly 672 is drawn by the lower
    // band alone.
    return originY < context.top || originY >= context.bottom;
}

std::string_view ColourOf(const TextEffect* effect) {
    return effect != nullptr ? effect->colour : BodyColour;
}

void DrawDecoration(const DrawContext& context, float originX, float originY,
                    const TextDecoration& decoration, const TextEffect* effect) {
    // Tests the text's baseline, not the rectangle's own y, so a decoration lands on the same page
    // as its text.
    if (OutsideBand(context, originY)) return;
    AddRect(*context.page, originX, originY + decoration.offset, decoration.width,
            decoration.thickness, ColourOf(effect), false);
}

}  // namespace

void AddRect(Page& page, float x, float y, float width, float height, std::string_view colour,
             bool stroke) {
    std::string& out = page.content;
    out += colour;
    out += stroke ? " RG .55 w " : " rg ";
    AppendNumber(out, x);
    out += ' ';
    // PDF y runs up and re takes the lower corner: y 60 with height 20 gives 792 - 60 - 20 = 712.
    AppendNumber(out, PageHeight - y - height);
    out += ' ';
    AppendNumber(out, width);
    out += ' ';
    AppendNumber(out, height);
    out += stroke ? " re S\n" : " re f\n";
}

// A counting sort by glyph. Two glyphs and "abc" with the map 0, 0, 1 count to 0, 2, 1 and sum to
// starts 0, 2, 3, so glyph 0 gets "ab" and glyph 1 gets "c".
void GlyphTexts::Assign(const GlyphRunDescription* description, std::size_t glyphCount) {
    start_.assign(glyphCount + 1, 0);
    text_.clear();
    std::size_t length = 0;
    if (description != nullptr && !description->clusterMap.empty()) {
        length = std::min(description->text.size(), description->clusterMap.size());
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t glyph = description->clusterMap[i];
            // The filling loop repeats this test; if the two differed, it would write more
            // characters than were counted.
            if (glyph < glyphCount) ++start_[glyph + 1];
        }
    }
    for (std::size_t g = 0; g < glyphCount; ++g) start_[g + 1] += start_[g];
    // All starts are zero here, so Of returns an empty text for each glyph.
    if (start_[glyphCount] == 0) return;
    // Filling moves each glyph's start on to the next glyph's start;
    // shifting the starts one place back restores them.
    text_.resize(start_[glyphCount]);
    for (std::size_t i = 0; i < length; ++i) {
        const std::size_t glyph = description->clusterMap[i];
        if (glyph < glyphCount) text_[start_[glyph]++] = description->text[i];
    }
    std::copy_backward(start_.begin(), start_.end() - 1, start_.end());
    start_[0] = 0;
}

namespace {

// The run's colour, its span (whether one was opened) and BT.
bool BeginRun(std::string& out, const GlyphRunDescription* description, const TextEffect* effect,
              bool rightToLeft) {
    out += ColourOf(effect);
    out += " rg\n";
    // Right-to-left runs carry no span: readers spread an ActualText string
    // left to right over the run and so reverse it, while the glyphs' own
    // Unicode text, placed right to left, reads back in logical order.
    const bool span = description != nullptr && !description->text.empty() && !rightToLeft;
    if (span) {
        out += "/Span << /ActualText <FEFF";
        AppendHexUtf16(out, description->text);
        out += "> >> BDC\n";
    }
    out += "BT\n";
    return span;
}

void SelectFont(Page& page, std::string& out, std::int32_t font, float emSize) {
    page.fonts.insert(font);
    out += "/F";
    out += std::to_string(font);
    out += ' ';
    AppendNumber(out, emSize);
    out += " Tf\n";
}

// One glyph by its own text matrix; y is the text of its PDF y.
void PlaceGlyph(std::string& out, float x, std::string_view y, std::int32_t code) {
    out += "1 0 0 1 ";
    AppendNumber(out, x);
    out += ' ';
    out += y;
    out += " Tm <";
    AppendHexByte(out, static_cast<std::uint32_t>(code));
    out += "> Tj\n";
}

}  // namespace

void PdfTextRenderer::DrawGlyphRun(const DrawContext& context, float originX, float originY,
                                   const GlyphRun& run, const GlyphRunDescription* description,
                                   const TextEffect* effect) {
    // Leaves before BeginRun, so an empty run opens no span or text object.
    if (OutsideBand(context, originY) || run.indices.empty() || run.face == nullptr) return;
    const std::size_t count = run.indices.size();
    glyphTexts_.Assign(description, count);

    std::string& out = context.page->content;
    const bool rightToLeft = (run.bidiLevel & 1) != 0;
    const bool span = BeginRun(out, description, effect, rightToLeft);
    const float direction = rightToLeft ? -1.0f : 1.0f;
    float penX = originX;
    std::int32_t currentFont = 0;
    std::string baselineY;
    AppendNumber(baselineY, PageHeight - originY);
    std::string offsetY;
    for (std::size_t i = 0; i < count; ++i) {
        const GlyphCode glyph = CaptureGlyph(registry_, *run.face, run.indices[i], glyphTexts_.Of(i));
        if (glyph.font != currentFont) {
            SelectFont(*context.page, out, glyph.font, run.emSize);
            currentFont = glyph.font;
        }
        const GlyphOffset offset = i < run.offsets.size() ? run.offsets[i] : GlyphOffset{};
        const float advance = i < run.advances.size() ? run.advances[i] : 0.0f;
        // A glyph is placed by its left edge, so a right-to-left pen moves before placing: from
        // 200, advances 10 and 8 place at 190 and 182. Left to right they place at 200 and 210.
        if (direction < 0) penX -= advance;
        std::string_view y = baselineY;
        if (offset.ascenderOffset != 0) {
            offsetY.clear();
            // Both the ascender offset and PDF y point up, so it is added: baseline 100 raised by
            // 3 gives 695.
            AppendNumber(offsetY, PageHeight - originY + offset.ascenderOffset);
            y = offsetY;
        }
        PlaceGlyph(out, offset.advanceOffset * direction + penX, y, glyph.code);
        if (direction > 0) penX += advance;
    }
    out += "ET\n";
    if (span) out += "EMC\n";
}

void PdfTextRenderer::DrawUnderline(const DrawContext& context, float originX, float originY,
                                    const TextDecoration& decoration, const TextEffect* effect) {
    DrawDecoration(context, originX, originY, decoration, effect);
}

void PdfTextRenderer::DrawStrikethrough(const DrawContext& context, float originX, float originY,
                                        const TextDecoration& decoration, const TextEffect* effect) {
    DrawDecoration(context, originX, originY, decoration, effect);
}

}  // namespace wendle
