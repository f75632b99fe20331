/*
 * Writes glyph runs, underlines and strikethroughs into a page's content string as PDF operators,
 * turning y-down layout coordinates into PDF's y-up ones by subtracting from PageHeight. A run or
 * decoration whose baseline lies outside the context's band is skipped, so one layout can be drawn
 * again for another band. DrawGlyphRun first sorts the run's characters by glyph, then passes each
 * glyph with its text to the registry and writes the font and code it gets back. Decorations go
 * through AddRect as filled rectangles.
 */
#include "pdf/pdf_renderer.h"

#include <algorithm>

namespace wendle {
namespace {

// The band includes its top and excludes its bottom, so a baseline on an edge shared by two bands
// is drawn once. With top 100 and bottom 800, 100 is drawn and 800 is not.
bool OutsideBand(const DrawContext& context, float originY) {
    return originY < context.top || originY >= context.bottom;
}

std::string_view ColourOf(const TextEffect* effect) {
    return effect != nullptr ? effect->colour : BodyColour;
}

void DrawDecoration(const DrawContext& context, float originX, float originY,
                    const TextDecoration& decoration, const TextEffect* effect) {
    // The test uses the baseline, not the shifted rectangle, so a decoration lands in the same
    // band as the glyphs on that baseline.
    if (OutsideBand(context, originY)) return;
    AddRect(*context.page, originX, originY + decoration.offset, decoration.width,
            decoration.thickness, ColourOf(effect), false);
}

}  // namespace

// Takes y as the top edge, measured down; PDF wants the lower edge measured up, hence the
// subtracted height. With y 100 and height 2 the rectangle starts at PageHeight - 102.
void AddRect(Page& page, float x, float y, float width, float height, std::string_view colour,
             bool stroke) {
    std::string& out = page.content;
    out += colour;
    out += stroke ? " RG .55 w " : " rg ";
    AppendNumber(out, x);
    out += ' ';
    AppendNumber(out, PageHeight - y - height);
    out += ' ';
    AppendNumber(out, width);
    out += ' ';
    AppendNumber(out, height);
    out += stroke ? " re S\n" : " re f\n";
}

void PdfTextRenderer::DrawGlyphRun(const DrawContext& context, float originX, float originY,
                                   const GlyphRun& run, const GlyphRunDescription* description,
                                   const TextEffect* effect) {
    if (OutsideBand(context, originY) || run.indices.empty() || run.face == nullptr) return;
    const std::size_t count = run.indices.size();

    // Each cluster's characters belong to its first glyph: glyph g's text is
    // glyphText_[glyphTextStart_[g], glyphTextStart_[g + 1]), in text order.
    glyphTextStart_.assign(count + 1, 0);
    glyphText_.clear();
    std::size_t length = 0;
    if (description != nullptr && !description->clusterMap.empty()) {
        length = std::min(description->text.size(), description->clusterMap.size());
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t glyph = description->clusterMap[i];
            // Characters mapped past the last glyph are dropped; the filling loop below must skip
            // the same ones, or it would write outside the counted space.
            if (glyph < count) ++glyphTextStart_[glyph + 1];
        }
    }
    // Counts were stored one slot ahead, so a running sum turns them into starts. With three
    // glyphs and cluster map 0, 0, 2 the array 0, 2, 0, 1 becomes 0, 2, 2, 3, and glyph 1 has no
    // text.
    for (std::size_t g = 0; g < count; ++g) glyphTextStart_[g + 1] += glyphTextStart_[g];
    if (glyphTextStart_[count] > 0) {
        // Filling moves each glyph's start on to the next glyph's start;
        // shifting the starts one place back restores them.
        glyphText_.resize(glyphTextStart_[count]);
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t glyph = description->clusterMap[i];
            if (glyph < count) glyphText_[glyphTextStart_[glyph]++] = description->text[i];
        }
        std::copy_backward(glyphTextStart_.begin(), glyphTextStart_.end() - 1, glyphTextStart_.end());
        glyphTextStart_[0] = 0;
    }
    auto textOf = [&](std::size_t glyph) {
        return std::u16string_view(glyphText_).substr(glyphTextStart_[glyph],
                                                     glyphTextStart_[glyph + 1] - glyphTextStart_[glyph]);
    };

    std::string& out = context.page->content;
    out += ColourOf(effect);
    out += " rg\n";
    // Right-to-left runs carry no span: readers spread an ActualText string
    // left to right over the run and so reverse it, while the glyphs' own
    // Unicode text, placed right to left, reads back in logical order.
    const bool rightToLeft = (run.bidiLevel & 1) != 0;
    const bool span = description != nullptr && !description->text.empty() && !rightToLeft;
    if (span) {
        out += "/Span << /ActualText <FEFF";
        AppendHexUtf16(out, description->text);
        out += "> >> BDC\n";
    }
    out += "BT\n";
    const float direction = rightToLeft ? -1.0f : 1.0f;
    float penX = originX;
    // Zero means no font chosen yet in this run; after that a Tf is written only where the font
    // number changes.
    std::int32_t currentFont = 0;
    std::string baselineY;
    AppendNumber(baselineY, PageHeight - originY);
    for (std::size_t i = 0; i < count; ++i) {
        const GlyphCode glyph = CaptureGlyph(registry_, *run.face, run.indices[i], textOf(i));
        if (glyph.font != currentFont) {
            context.page->fonts.insert(glyph.font);
            out += "/F";
            out += std::to_string(glyph.font);
            out += ' ';
            AppendNumber(out, run.emSize);
            out += " Tf\n";
            currentFont = glyph.font;
        }
        float dx = 0;
        float dy = 0;
        if (i < run.offsets.size()) {
            dx = run.offsets[i].advanceOffset;
            dy = run.offsets[i].ascenderOffset;
        }
        const float advance = i < run.advances.size() ? run.advances[i] : 0.0f;
        // A right-to-left pen steps back before drawing, a left-to-right pen steps on afterwards.
        // From origin 300 with advances 10 and 6 the glyphs land at 290 and 284, or at 300 and 310
        // left to right.
        if (direction < 0) penX -= advance;
        out += "1 0 0 1 ";
        AppendNumber(out, dx * direction + penX);
        out += ' ';
        if (dy == 0) out += baselineY;
        else AppendNumber(out, PageHeight - originY + dy);
        out += " Tm <";
        AppendHexByte(out, static_cast<std::uint32_t>(glyph.code));
        out += "> Tj\n";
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
