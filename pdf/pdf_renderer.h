// Turns what the layout engine draws into content-stream text: one text
// matrix per glyph, each glyph captured into the export's Type 3 fonts, each
// run wrapped in a span carrying its actual text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/glyph_registry.h"
#include "pdf/pdf_page.h"
#include "pdf/text_layout.h"

namespace wendle {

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
    // Scratch space of DrawGlyphRun, kept between runs: the characters of
    // each glyph, concatenated, and where each glyph's characters start.
    std::u16string glyphText_;
    std::vector<std::uint32_t> glyphTextStart_;
};

}  // namespace wendle
