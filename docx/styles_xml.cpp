/*
 * Builds the styles and numbering parts as strings, joining fixed markup with sizes from shared
 * constants. The styles need no input, while the numbering depends on the list starts and so has
 * to be built after the body is written. The style and instance ids made here are the ones the
 * body's paragraphs refer to, so both sides must change together.
 */
#include "docx/styles_xml.h"

#include "markdown/document_style.h"

namespace wendle {
namespace {

// Bullet and white bullet alternate by level, as in the Reading view.
const char* BulletLevelText(int level) { return level % 2 == 0 ? "&#8226;" : "&#9702;"; }

}  // namespace

std::string BuildStylesXml() {
    const std::string bodySize = std::to_string(BodyHalfPoints);
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:styles xmlns:w=\""
        "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
        "\"><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Segoe UI\" w:hAnsi=\"Segoe UI\"/>"
        "<w:color w:val=\"1C2735\"/><w:sz w:val=\"" + bodySize + "\"/><w:szCs w:val=\"" + bodySize +
        "\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"" +
        std::to_string(BodySpaceAfterTwips) + "\" w:line=\"" + std::to_string(BodyLineSpacing240ths) +
        "\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults><w:style w:type=\"paragraph\" "
        "w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:qFormat/></w:style>";
    const std::string headingSpacing = "<w:spacing w:before=\"" + std::to_string(HeadingSpaceBeforeTwips) +
                                       "\" w:after=\"" + std::to_string(HeadingSpaceAfterTwips) + "\"/>";
    // Heading n has outline level n - 1, because the outline counts from 0. The w:sz value is in
    // half-points, so the point sizes are doubled: 20 points would be written as 40.
    for (int n = 1; n <= 6; ++n) {
        const std::string level = std::to_string(n);
        // The names are those of the built-in heading styles, so readers map
        // them to their own headings and outline.
        out += "<w:style w:type=\"paragraph\" w:styleId=\"Heading" + level +
               "\"><w:name w:val=\"heading " + level +
               "\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/><w:pPr>"
               "<w:keepNext/><w:keepLines/>" + headingSpacing + "<w:outlineLvl w:val=\"" +
               std::to_string(n - 1) +
               "\"/></w:pPr><w:rPr><w:b/><w:color w:val=\"162336\"/><w:sz w:val=\"" +
               std::to_string(2 * HeadingPointSizes[static_cast<std::size_t>(n - 1)]) + "\"/></w:rPr></w:style>";
    }
    out += "</w:styles>";
    return out;
}

// Writes the two abstract definitions and then the instances that point to them; the schema wants
// every definition before the first instance.
std::string BuildNumberingXml(const std::map<int, int>& listStarts) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:numbering xmlns:w=\""
        "http://schemas.openxmlformats.org/wordprocessingml/2006/main\">";
    // Abstract definition 0 holds the bullets, 1 the numbers.
    for (int abstractId = 0; abstractId <= 1; ++abstractId) {
        const bool bullets = abstractId == 0;
        out += "<w:abstractNum w:abstractNumId=\"" + std::to_string(abstractId) +
               "\"><w:multiLevelType w:val=\"multilevel\"/>";
        for (int k = 0; k < ListLevelCount; ++k) {
            // Level 2 gives 360 + 2 * 340 = 1040 twips. The tab stop and the left indent share
            // this position, so the first line and the wrapped lines begin at the same place.
            const std::string pos = std::to_string(ListBaseIndentTwips + ListStepTwips * k);
            // Each numbered level shows only its own counter: "1.", not "1.1.".
            std::string levelText = BulletLevelText(k);
            if (!bullets) {
                // In the level text, % and a number stand for the counter of that level, counted
                // from 1: k = 0 gives "%1." and k = 2 gives "%3.".
                levelText = std::to_string(k + 1);
                levelText.insert(levelText.begin(), '%');
                levelText += '.';
            }
            out += "<w:lvl w:ilvl=\"" + std::to_string(k) +
                   "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" +
                   (bullets ? "bullet" : "decimal") + "\"/><w:lvlText w:val=\"" + levelText +
                   "\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:tabs><w:tab w:val=\"num\" w:pos=\"" +
                   pos + "\"/></w:tabs><w:ind w:left=\"" + pos +
                   "\" w:hanging=\"" + std::to_string(ListHangingTwips) + "\"/></w:pPr></w:lvl>";
        }
        out += "</w:abstractNum>";
    }
    // This id has to equal the bullet instance that the body writes.
    out += "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>";
    // Each numbered list has its own instance, so it counts by itself although all share
    // definition 1.
    for (const auto& [id, start] : listStarts) {
        out += "<w:num w:numId=\"" + std::to_string(id) + "\"><w:abstractNumId w:val=\"1\"/>";
        const std::string startText = std::to_string(start);
        // The map does not tell which level a list is on, so the start is set on all nine. The
        // body uses an instance at one level only, and the other overrides have no effect.
        for (int k = 0; k < ListLevelCount; ++k) {
            out += "<w:lvlOverride w:ilvl=\"" + std::to_string(k) +
                   "\"><w:startOverride w:val=\"" + startText + "\"/></w:lvlOverride>";
        }
        out += "</w:num>";
    }
    out += "</w:numbering>";
    return out;
}

}  // namespace wendle
