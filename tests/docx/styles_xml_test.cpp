#include <gtest/gtest.h>

#include "docx/styles_xml.h"

namespace wendle {
namespace {

std::string HeadingStyle(int n, int size) {
    const std::string level = std::to_string(n);
    return "<w:style w:type=\"paragraph\" w:styleId=\"Heading" + level + "\"><w:name w:val=\"heading " +
           level +
           "\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/><w:pPr><w:keepNext/>"
           "<w:keepLines/><w:spacing w:before=\"205\" w:after=\"105\"/><w:outlineLvl w:val=\"" +
           std::to_string(n - 1) + "\"/></w:pPr><w:rPr><w:b/><w:color w:val=\"162336\"/><w:sz w:val=\"" +
           std::to_string(size) + "\"/></w:rPr></w:style>";
}

TEST(BuildStylesXml, DefaultsAndSixHeadingStyles) {
    std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:styles "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:docDefaults>"
        "<w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Segoe UI\" w:hAnsi=\"Segoe UI\"/><w:color "
        "w:val=\"1C2735\"/><w:sz w:val=\"23\"/><w:szCs w:val=\"23\"/></w:rPr></w:rPrDefault>"
        "<w:pPrDefault><w:pPr><w:spacing w:after=\"155\" w:line=\"290\" w:lineRule=\"auto\"/>"
        "</w:pPr></w:pPrDefault></w:docDefaults><w:style w:type=\"paragraph\" w:default=\"1\" "
        "w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:qFormat/></w:style>";
    const int sizes[] = {52, 42, 34, 30, 26, 24};
    for (int n = 1; n <= 6; ++n) expected += HeadingStyle(n, sizes[n - 1]);
    expected += "</w:styles>";
    EXPECT_EQ(BuildStylesXml(), expected);
    EXPECT_EQ(BuildStylesXml(), BuildStylesXml());
}

std::string Level(int k, const char* format, const std::string& text) {
    const std::string pos = std::to_string(360 + 340 * k);
    return "<w:lvl w:ilvl=\"" + std::to_string(k) + "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" +
           format + "\"/><w:lvlText w:val=\"" + text +
           "\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:tabs><w:tab w:val=\"num\" w:pos=\"" + pos +
           "\"/></w:tabs><w:ind w:left=\"" + pos + "\" w:hanging=\"280\"/></w:pPr></w:lvl>";
}

std::string Definitions() {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:numbering "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:abstractNum w:abstractNumId=\"0\"><w:multiLevelType w:val=\"multilevel\"/>";
    for (int k = 0; k < 9; ++k) xml += Level(k, "bullet", k % 2 == 0 ? "&#8226;" : "&#9702;");
    xml += "</w:abstractNum><w:abstractNum w:abstractNumId=\"1\"><w:multiLevelType w:val=\"multilevel\"/>";
    for (int k = 0; k < 9; ++k) {
        std::string format = "%";  // built in steps: GCC 12 misreads "%" + string as overlapping
        format += std::to_string(k + 1);
        format += ".";
        xml += Level(k, "decimal", format);
    }
    xml += "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>";
    return xml;
}

TEST(BuildNumberingXml, DefinitionsAndInstances) {
    EXPECT_EQ(BuildNumberingXml({}), Definitions() + "</w:numbering>");
    EXPECT_NE(Definitions().find("w:pos=\"3080\"/></w:tabs><w:ind w:left=\"3080\""), std::string::npos);

    std::string expected = Definitions();
    for (const auto& [id, start] : {std::pair{2, 1}, std::pair{3, 5}}) {
        expected += "<w:num w:numId=\"" + std::to_string(id) + "\"><w:abstractNumId w:val=\"1\"/>";
        for (int k = 0; k < 9; ++k) {
            expected += "<w:lvlOverride w:ilvl=\"" + std::to_string(k) + "\"><w:startOverride w:val=\"" +
                        std::to_string(start) + "\"/></w:lvlOverride>";
        }
        expected += "</w:num>";
    }
    expected += "</w:numbering>";
    EXPECT_EQ(BuildNumberingXml({{3, 5}, {2, 1}}), expected);
}

}  // namespace
}  // namespace wendle
