// Turns what the layout engine draws into content-stream text: one text
// matrix per glyph, each glyph captured into the export's Type 3 fonts, each
// run wrapped in a span carrying its actual text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/glyph_registry.h"
#include "pdf/pdf_page.h"
#include "pdf/text_layout.h"

namespace wendle {

// The characters each glyph of a run stands for: each cluster's characters
// belong to its first glyph, further glyphs of a cluster have none. Keeps
// its buffers between runs, so that drawing allocates nothing once grown.
class GlyphTexts {
public:
    void Assign(const GlyphRunDescription* description, std::size_t glyphCount);
    std::u16string_view Of(std::size_t glyph) const {
        return std::u16string_view(text_).substr(start_[glyph], start_[glyph + 1] - start_[glyph]);
    }

private:
    // Glyph g's text is text_[start_[g], start_[g + 1]), in text order.
    std::u16string text_;
    std::vector<std::uint32_t> start_;
};

class PdfTextRenderer final : public TextRenderer {
public:
    explicit PdfTextRenderer(GlyphRegistry& registry) : registry_(registry) {}

    void DrawGlyphRun(const DrawContext& context, float originX, float originY, const GlyphRun& run,
                      const GlyphRunDescription* description, const TextEffect* effect) override;
    void DrawUnderline(const DrawContext& context, float originX, float originY,
                       const TextDecoration& decoration, const TextEffect* effect) override;
    void DrawStrikethrough(const DrawContext& context, float originX, float originY,
                           const TextDecoration& decoration, const TextEffect* effect) override;

private:
    GlyphRegistry& registry_;
    GlyphTexts glyphTexts_;
};

}  // namespace wendle
