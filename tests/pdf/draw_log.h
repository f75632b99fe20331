// A renderer that writes down every call a layout's Draw makes, with every
// value passed, so that two drawings can be compared exactly.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "pdf/pdf_page.h"
#include "pdf/text_layout.h"

namespace wendle::testing {

// One record serves both glyph runs and decorations. The fields of the other sort keep their
// defaults, so the memberwise comparison below holds for either.
struct DrawCall {
    enum Kind { Glyphs, Underline, Strikethrough } kind = Glyphs;
    float x = 0;
    float y = 0;
    // Compared by address, like face: two drawings are equal only when they used the same effect
    // and face objects, not merely equal ones.
    const TextEffect* effect = nullptr;
    // Glyphs
    const FontFace* face = nullptr;
    float emSize = 0;
    std::vector<std::uint16_t> indices;
    std::vector<float> advances;
    std::vector<float> offsets;  // advance, ascender, per glyph
    std::uint32_t bidiLevel = 0;
    // Tells a run drawn without a description from one whose description is empty; text and
    // clusterMap are empty in both.
    bool described = false;
    std::u16string text;
    std::vector<std::uint16_t> clusterMap;
    // Decorations
    float width = 0;
    float thickness = 0;
    float offset = 0;

    // Floats are compared exactly, with no tolerance, so a position that differs by one rounding
    // step counts as a difference.
    friend bool operator==(const DrawCall&, const DrawCall&) = default;
};

// Printed by GoogleTest when a comparison fails. Lists appear only as their sizes, so two calls
// that differ in a single advance can print alike.
inline std::ostream& operator<<(std::ostream& out, const DrawCall& call) {
    out << "{kind " << call.kind << " at " << call.x << "," << call.y << " face " << call.face << " em "
        << call.emSize << " glyphs " << call.indices.size() << " level " << call.bidiLevel << " chars "
        << call.text.size() << " width " << call.width << "}";
    return out;
}

// Ignores the DrawContext and filters nothing, so a log also shows which calls a layout chose to
// make for a band.
class DrawLog final : public TextRenderer {
public:
    void DrawGlyphRun(const DrawContext&, float x, float y, const GlyphRun& run,
                      const GlyphRunDescription* description, const TextEffect* effect) override {
        DrawCall call;
        call.x = x;
        call.y = y;
        call.effect = effect;
        call.face = run.face;
        call.emSize = run.emSize;
        // Copied, because the log outlives the run: FakeLayout::Draw, for one, builds its arrays
        // anew for each line and drops them after the call.
        call.indices.assign(run.indices.begin(), run.indices.end());
        call.advances.assign(run.advances.begin(), run.advances.end());
        for (const GlyphOffset& o : run.offsets) {
            call.offsets.push_back(o.advanceOffset);
            call.offsets.push_back(o.ascenderOffset);
        }
        call.bidiLevel = run.bidiLevel;
        if (description != nullptr) {
            call.described = true;
            call.text = description->text;
            call.clusterMap.assign(description->clusterMap.begin(), description->clusterMap.end());
        }
        calls.push_back(std::move(call));
    }
    void DrawUnderline(const DrawContext&, float x, float y, const TextDecoration& d,
                       const TextEffect* effect) override {
        Decoration(DrawCall::Underline, x, y, d, effect);
    }
    void DrawStrikethrough(const DrawContext&, float x, float y, const TextDecoration& d,
                           const TextEffect* effect) override {
        Decoration(DrawCall::Strikethrough, x, y, d, effect);
    }

    // In the order made, which is part of what a comparison of two logs checks.
    std::vector<DrawCall> calls;

private:
    void Decoration(DrawCall::Kind kind, float x, float y, const TextDecoration& d, const TextEffect* effect) {
        DrawCall call;
        call.kind = kind;
        call.x = x;
        call.y = y;
        call.effect = effect;
        call.width = d.width;
        call.thickness = d.thickness;
        call.offset = d.offset;
        calls.push_back(std::move(call));
    }
};

}  // namespace wendle::testing
