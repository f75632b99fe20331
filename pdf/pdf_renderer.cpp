#include "pdf/pdf_renderer.h"

namespace wendle {
namespace {

bool OutsideBand(const DrawContext& context, float originY) {
    return originY < context.top || originY >= context.bottom;
}

std::string_view ColourOf(const TextEffect* effect) {
    return effect != nullptr ? effect->colour : BodyColour;
}

void DrawDecoration(const DrawContext& context, float originX, float originY,
                    const TextDecoration& decoration, const TextEffect* effect) {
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
    out += FormatNumber(x);
    out += ' ';
    out += FormatNumber(PageHeight - y - height);
    out += ' ';
    out += FormatNumber(width);
    out += ' ';
    out += FormatNumber(height);
    out += stroke ? " re S\n" : " re f\n";
}

void PdfTextRenderer::DrawGlyphRun(const DrawContext& context, float originX, float originY,
                                   const GlyphRun& run, const GlyphRunDescription* description,
                                   const TextEffect* effect) {
    if (OutsideBand(context, originY) || run.indices.empty() || run.face == nullptr) return;
    const std::size_t count = run.indices.size();

    // Each cluster's characters belong to its first glyph.
    std::vector<std::u16string> texts(count);
    if (description != nullptr && !description->clusterMap.empty()) {
        const std::size_t length = std::min(description->text.size(), description->clusterMap.size());
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t glyph = description->clusterMap[i];
            if (glyph < count) texts[glyph] += description->text[i];
        }
    }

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
        out += HexUtf16(description->text);
        out += "> >> BDC\n";
    }
    out += "BT\n";
    const float direction = rightToLeft ? -1.0f : 1.0f;
    float penX = originX;
    std::int32_t currentFont = 0;
    const std::string baselineY = FormatNumber(PageHeight - originY);
    for (std::size_t i = 0; i < count; ++i) {
        const GlyphCode glyph = CaptureGlyph(registry_, *run.face, run.indices[i], texts[i]);
        if (glyph.font != currentFont) {
            context.page->fonts.insert(glyph.font);
            out += "/F";
            out += std::to_string(glyph.font);
            out += ' ';
            out += FormatNumber(run.emSize);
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
        if (direction < 0) penX -= advance;
        out += "1 0 0 1 ";
        out += FormatNumber(dx * direction + penX);
        out += ' ';
        out += dy == 0 ? baselineY : FormatNumber(PageHeight - originY + dy);
        out += " Tm <";
        out += HexByte(static_cast<std::uint32_t>(glyph.code));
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
