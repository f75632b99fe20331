/*
 * Captures glyph outlines and writes them out as PDF fonts, with a GlyphRegistry holding the state
 * in between. CaptureGlyph looks a glyph up and, on a miss, has the face draw into a GlyphOutline,
 * then appends the result to the newest font. WriteFonts runs after the last capture and turns the
 * stored glyphs into objects. A code is a glyph's position in its font, so glyphs must never be
 * moved or removed.
 */
#include "pdf/glyph_registry.h"

#include <algorithm>

namespace wendle {
namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";
// A CMap allows at most 100 entries in one beginbfchar section.
constexpr std::size_t MaxBfcharLines = 100;

constexpr std::string_view CMapHeader =
    "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
    "/CMapName /WendleUnicode def\n/CMapType 2 def\n1 begincodespacerange\n<00> <FF>\n"
    "endcodespacerange\n";
constexpr std::string_view CMapTail =
    "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

// A font's box starts at all zeros, so the result takes in the origin, and a glyph without an
// outline leaves the box unchanged.
void Widen(float (&box)[4], float x0, float y0, float x1, float y1) {
    box[0] = std::min(box[0], x0);
    box[1] = std::min(box[1], y0);
    box[2] = std::max(box[2], x1);
    box[3] = std::max(box[3], y1);
}

// A glyph without text gets no line but still uses up its code, which comes from its position in
// the font. 250 lines give sections of 100, 100 and 50; no lines give a map without sections.
std::string CMapText(const Font& font) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const Glyph& glyph = font.glyphs[i];
        if (glyph.text.empty()) continue;
        std::string line = "<";
        line += HexByte(static_cast<std::uint32_t>(i + 1));
        line += "> <";
        line += HexUtf16(glyph.text);
        line += ">\n";
        lines.push_back(std::move(line));
    }
    std::string text(CMapHeader);
    for (std::size_t first = 0; first < lines.size(); first += MaxBfcharLines) {
        const std::size_t last = std::min(lines.size(), first + MaxBfcharLines);
        text += std::to_string(last - first);
        text += " beginbfchar\n";
        for (std::size_t i = first; i < last; ++i) text += lines[i];
        text += "endbfchar\n";
    }
    text += CMapTail;
    return text;
}

}  // namespace

// Outlines arrive with y down, so y is negated: (10, -700) is written as 10 and 700, and the box
// uses the negated value too.
void GlyphOutline::AppendPoint(float x, float y) {
    const float px = x;
    const float py = -y;
    minX = std::min(minX, px);
    minY = std::min(minY, py);
    maxX = std::max(maxX, px);
    maxY = std::max(maxY, py);
    AppendNumber(path, px);
    path += ' ';
    AppendNumber(path, py);
}

void GlyphOutline::BeginFigure(float x, float y) {
    AppendPoint(x, y);
    path += " m\n";
}

void GlyphOutline::AddLine(float x, float y) {
    AppendPoint(x, y);
    path += " l\n";
}

// Control points widen the box as well. The curve lies within the hull of its points, so the box
// may be larger than needed but never cuts it.
void GlyphOutline::AddBezier(float x1, float y1, float x2, float y2, float x3, float y3) {
    AppendPoint(x1, y1);
    path += ' ';
    AppendPoint(x2, y2);
    path += ' ';
    AppendPoint(x3, y3);
    path += " c\n";
}

// An open figure needs no operator, as filling closes it implicitly.
void GlyphOutline::EndFigure(bool closed) {
    if (closed) path += "h\n";
}

// The text is part of the key: one shape standing for two texts gets two codes, because a
// ToUnicode entry gives a code a single text.
GlyphCode CaptureGlyph(GlyphRegistry& registry, const FontFace& face, std::uint16_t index,
                       std::u16string_view text) {
    GlyphKey key{std::u16string(text), index, &face};
    if (auto found = registry.codes.find(key); found != registry.codes.end()) return found->second;

    // The 256th glyph opens font 2 and gets code 1 there.
    if (registry.fonts.empty() || registry.fonts.back().glyphs.size() >= MaxGlyphsPerFont)
        registry.fonts.emplace_back();
    registry.faceSet.insert(&face);

    const std::int32_t advance = face.AdvanceWidth(index);
    const std::uint16_t unitsPerEm = face.DesignUnitsPerEm();
    GlyphOutline outline;
    face.DrawOutline(index, 1000.0f, outline);
    // A glyph with no outline gets no fill operator and stays a bare advance.
    if (!outline.path.empty()) outline.path += outline.evenOdd ? "f*\n" : "f\n";

    Font& font = registry.fonts.back();
    Widen(font.bbox, outline.minX, outline.minY, outline.maxX, outline.maxY);
    // An advance of 1024 at 2048 units per em becomes 500.
    const float width = unitsPerEm == 0
                            ? 0.0f
                            : static_cast<float>(advance) * 1000.0f / static_cast<float>(unitsPerEm);
    font.glyphs.push_back(Glyph{width, key.text, std::move(outline.path)});

    // Both sizes are read after the append, which makes them the 1-based numbers of the glyph just
    // stored.
    const GlyphCode code{static_cast<std::int32_t>(registry.fonts.size()),
                         static_cast<std::int32_t>(font.glyphs.size())};
    registry.codes.emplace(std::move(key), code);
    return code;
}

// Procedures and the ToUnicode map are added before the dictionary, which needs their object
// numbers.
std::map<std::int32_t, std::int32_t> WriteFonts(const GlyphRegistry& registry, PdfObjects& objects) {
    std::map<std::int32_t, std::int32_t> dictionaries;
    for (std::size_t k = 0; k < registry.fonts.size(); ++k) {
        const Font& font = registry.fonts[k];
        std::string differences;
        std::string widths;
        std::string charProcs;
        for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
            const Glyph& glyph = font.glyphs[i];
            std::string name = "/g";
            name += std::to_string(i + 1);
            // One string serves both d0 and /Widths, so the two widths agree exactly.
            const std::string width = FormatNumber(glyph.width);
            std::string procedureText = width;
            procedureText += " 0 d0\n";
            procedureText += glyph.path;
            const std::int32_t procedure = objects.Add(StreamObject(procedureText));
            differences += ' ';
            differences += name;
            widths += ' ';
            widths += width;
            charProcs += ' ';
            charProcs += name;
            charProcs += ' ';
            charProcs += std::to_string(procedure);
            charProcs += " 0 R";
        }
        const std::int32_t toUnicode = objects.Add(StreamObject(CMapText(font)));
        std::string dictionary = "<< /Type /Font /Subtype /Type3 /FontBBox ";
        dictionary += RectArray(font.bbox[0], font.bbox[1], font.bbox[2], font.bbox[3]);
        dictionary += " /FontMatrix [.001 0 0 .001 0 0] /CharProcs <<";
        dictionary += charProcs;
        dictionary += " >> /Encoding << /Type /Encoding /Differences [1";
        dictionary += differences;
        dictionary += "] >> /FirstChar 1 /LastChar ";
        dictionary += std::to_string(font.glyphs.size());
        dictionary += " /Widths [";
        dictionary += widths;
        dictionary += "] /Resources << >> /ToUnicode ";
        dictionary += std::to_string(toUnicode);
        dictionary += " 0 R >>";
        dictionaries[static_cast<std::int32_t>(k + 1)] = objects.Add(std::move(dictionary));
    }
    return dictionaries;
}

void AppendHexUtf16(std::string& out, std::u16string_view text) {
    const std::size_t start = out.size();
    out.resize(start + text.size() * 4);
    // Taken after the resize, which may move the buffer. A surrogate pair comes out as eight
    // digits.
    char* hex = out.data() + start;
    for (char16_t unit : text) {
        const auto value = static_cast<std::uint32_t>(unit);
        *hex++ = HexDigits[(value >> 12) & 0xF];
        *hex++ = HexDigits[(value >> 8) & 0xF];
        *hex++ = HexDigits[(value >> 4) & 0xF];
        *hex++ = HexDigits[value & 0xF];
    }
}

void AppendHexByte(std::string& out, std::uint32_t value) {
    const char hex[2] = {HexDigits[(value >> 4) & 0xF], HexDigits[value & 0xF]};
    out.append(hex, 2);
}

std::string HexUtf16(std::u16string_view text) {
    std::string hex;
    AppendHexUtf16(hex, text);
    return hex;
}

// Bits above the low eight are dropped; 10 gives 0A.
std::string HexByte(std::uint32_t value) {
    return {HexDigits[(value >> 4) & 0xF], HexDigits[value & 0xF]};
}

}  // namespace wendle
