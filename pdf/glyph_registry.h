// Every distinct glyph an export draws, captured as an outline in a 1000-unit
// em square, numbered into Type 3 fonts of at most 255 codes, and written at
// the end of the export with a ToUnicode map.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "pdf/pdf_file.h"
#include "pdf/text_layout.h"

namespace wendle {

inline constexpr std::size_t MaxGlyphsPerFont = 255;

// Collects one glyph's outline as PDF path operators, y up, and its box.
class GlyphOutline final : public OutlineSink {
public:
    void SetEvenOdd(bool alternate) override { evenOdd = alternate; }
    void BeginFigure(float x, float y) override;
    void AddLine(float x, float y) override;
    void AddBezier(float x1, float y1, float x2, float y2, float x3, float y3) override;
    void EndFigure(bool closed) override;

    std::string path;
    bool evenOdd = false;
    float minX = 0;
    float minY = 0;
    float maxX = 0;
    float maxY = 0;

private:
    void AppendPoint(float x, float y);
};

struct Glyph {
    float width = 0;      // advance, 1/1000 em
    std::u16string text;  // the characters the glyph stands for; may be empty
    std::string path;     // outline operators and the fill operator
};

struct Font {
    std::vector<Glyph> glyphs;  // code c is index + 1
    float bbox[4] = {0, 0, 0, 0};
};

struct GlyphKey {
    std::u16string text;
    std::uint16_t index = 0;
    const FontFace* face = nullptr;

    friend bool operator<(const GlyphKey& a, const GlyphKey& b) {
        return std::tie(a.face, a.index, a.text) < std::tie(b.face, b.index, b.text);
    }
    friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& key) const noexcept {
        std::size_t hash = std::hash<std::u16string>{}(key.text);
        hash ^= std::hash<const FontFace*>{}(key.face) + 0x9E3779B97F4A7C15u + (hash << 6) + (hash >> 2);
        hash ^= std::size_t{key.index} + 0x9E3779B97F4A7C15u + (hash << 6) + (hash >> 2);
        return hash;
    }
};

struct GlyphCode {
    std::int32_t font = 0;  // 1-based font number
    std::int32_t code = 0;  // 1 to 255

    friend bool operator==(const GlyphCode&, const GlyphCode&) = default;
};

struct GlyphRegistry {
    std::vector<Font> fonts;  // font number k is index + 1
    // Looked up for every glyph drawn, so hashed rather than ordered.
    std::unordered_map<GlyphKey, GlyphCode, GlyphKeyHash> codes;
    // Faces seen so far; the text system that handed them out keeps them
    // alive until the export ends.
    std::set<const FontFace*> faceSet;
};

GlyphCode CaptureGlyph(GlyphRegistry& registry, const FontFace& face, std::uint16_t index,
                       std::u16string_view text);

// Adds glyph procedures, ToUnicode maps and font dictionaries; returns font
// number -> object number of its dictionary.
std::map<std::int32_t, std::int32_t> WriteFonts(const GlyphRegistry& registry, PdfObjects& objects);

// Each code unit as four uppercase hexadecimal digits.
std::string HexUtf16(std::u16string_view text);

// Two uppercase hexadecimal digits.
std::string HexByte(std::uint32_t value);

// The same texts appended to out.
void AppendHexUtf16(std::string& out, std::u16string_view text);
void AppendHexByte(std::string& out, std::uint32_t value);

}  // namespace wendle
