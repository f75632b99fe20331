// The styles and numbering parts, read back as XML: each fact is looked up in
// the writer's output and compared with a number written out here.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "docx/styles_xml.h"

namespace wendle {
namespace {

// Attribute names keep their prefix, as in "w:val". The content stays empty for a self-closing
// element.
struct Element {
    std::map<std::string, std::string> attributes;
    std::string content;  // the XML between the start and the end tag
};

// Every element named name in xml, in document order; elements of that name
// do not nest in these parts.
std::vector<Element> Elements(const std::string& xml, const std::string& name) {
    // Takes values as written, without undoing entities, so a bullet reads back as "&#8226;".
    static const std::regex attribute(R"re(([\w:]+)="([^"]*)")re");
    std::vector<Element> found;
    const std::string open = "<" + name;
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        // "<w:num" also begins "<w:numbering" and "<w:numFmt", and "<w:b" begins "<w:basedOn"; the
        // character after the name tells them apart.
        const char after = xml[at + open.size()];
        if (after != ' ' && after != '>' && after != '/') continue;  // a longer name
        const std::size_t tagEnd = xml.find('>', at);
        if (tagEnd == std::string::npos) break;
        Element element;
        // Leaves out the closing '>', so a self-closing tag ends in '/'. The match iterator points
        // into this string, which therefore has to be a named variable that outlives the loop.
        const std::string tag = xml.substr(at, tagEnd - at);
        for (auto match = std::sregex_iterator(tag.begin(), tag.end(), attribute);
             match != std::sregex_iterator(); ++match) {
            element.attributes[(*match)[1]] = (*match)[2];
        }
        if (tag.back() != '/') {
            // The '>' after the name makes this the exact end tag. In "<w:b>x</w:b>", tagEnd is 4
            // and close is 6, so the content is the 6 - 4 - 1 = 1 character between them. Without
            // an end tag the search stops, and the callers' counts come out short.
            const std::size_t close = xml.find("</" + name + ">", tagEnd);
            if (close == std::string::npos) break;
            element.content = xml.substr(tagEnd + 1, close - tagEnd - 1);
        }
        found.push_back(std::move(element));
    }
    return found;
}

// The one element named name in xml; a test failure when there is not
// exactly one.
Element Only(const std::string& xml, const std::string& name) {
    const std::vector<Element> found = Elements(xml, name);
    EXPECT_EQ(found.size(), 1u) << name << " in " << xml;
    return found.empty() ? Element{} : found.front();
}

// A missing attribute reads as "", which fails against any non-empty expected value. Since Only
// searches at every depth and wants a single match, callers first narrow xml to the one element
// they mean.
std::string Attribute(const std::string& xml, const std::string& name, const std::string& attribute) {
    return Only(xml, name).attributes[attribute];
}

TEST(BuildStylesXml, DocumentDefaults) {
    const std::string xml = BuildStylesXml();
    ASSERT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:styles "));
    ASSERT_TRUE(xml.ends_with("</w:styles>"));
    // Colour, size and spacing elements occur in the heading styles as well, so looking them up in
    // the whole part would find more than one.
    const std::string defaults = Only(xml, "w:docDefaults").content;
    EXPECT_EQ(Attribute(defaults, "w:rFonts", "w:ascii"), "Segoe UI");
    EXPECT_EQ(Attribute(defaults, "w:rFonts", "w:hAnsi"), "Segoe UI");
    EXPECT_EQ(Attribute(defaults, "w:color", "w:val"), "1C2735");
    // Sizes are in half-points: 23 is 11.5 pt. The szCs value is the size for complex scripts and
    // has to agree.
    EXPECT_EQ(Attribute(defaults, "w:sz", "w:val"), "23");
    EXPECT_EQ(Attribute(defaults, "w:szCs", "w:val"), "23");
    EXPECT_EQ(Attribute(defaults, "w:spacing", "w:after"), "155");
    // With the line rule "auto" this counts in 240ths of a line, so 290 is about 1.21 lines. The
    // spacing after is in twentieths of a point: 155 is 7.75 pt.
    EXPECT_EQ(Attribute(defaults, "w:spacing", "w:line"), "290");
    EXPECT_EQ(Attribute(defaults, "w:spacing", "w:lineRule"), "auto");
}

TEST(BuildStylesXml, NormalAndSixHeadingStyles) {
    // Rows are in the order the styles must appear in the part. The outline level counts from 0,
    // so heading 1 has "0"; 52 half-points are 26 pt. The empty strings for Normal are never
    // compared, because the loop moves on before reaching them.
    struct Expected {
        const char* id;
        const char* name;
        const char* outlineLevel;
        const char* halfPoints;
    };
    const Expected expected[] = {
        {"Normal", "Normal", "", ""},
        {"Heading1", "heading 1", "0", "52"}, {"Heading2", "heading 2", "1", "42"},
        {"Heading3", "heading 3", "2", "34"}, {"Heading4", "heading 4", "3", "30"},
        {"Heading5", "heading 5", "4", "26"}, {"Heading6", "heading 6", "5", "24"},
    };
    const std::vector<Element> styles = Elements(BuildStylesXml(), "w:style");
    // An ASSERT, because the loop uses the same index for both lists.
    ASSERT_EQ(styles.size(), std::size(expected));
    for (std::size_t i = 0; i < styles.size(); ++i) {
        // A copy that is not const, since operator[] on the attribute map may insert.
        Element style = styles[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(style.attributes["w:type"], "paragraph");
        EXPECT_EQ(style.attributes["w:styleId"], e.id);
        EXPECT_EQ(Attribute(style.content, "w:name", "w:val"), e.name);
        if (i == 0) {
            EXPECT_EQ(style.attributes["w:default"], "1");
            continue;
        }
        EXPECT_EQ(Attribute(style.content, "w:basedOn", "w:val"), "Normal");
        EXPECT_EQ(Attribute(style.content, "w:next", "w:val"), "Normal");
        // These switches are checked by presence alone: the element has to be there once, and its
        // attributes are not looked at.
        EXPECT_EQ(Elements(style.content, "w:keepNext").size(), 1u);
        EXPECT_EQ(Elements(style.content, "w:keepLines").size(), 1u);
        // In twentieths of a point: 10.25 pt before and 5.25 pt after, so a heading sits closer to
        // the text it introduces.
        EXPECT_EQ(Attribute(style.content, "w:spacing", "w:before"), "205");
        EXPECT_EQ(Attribute(style.content, "w:spacing", "w:after"), "105");
        EXPECT_EQ(Attribute(style.content, "w:outlineLvl", "w:val"), e.outlineLevel);
        EXPECT_EQ(Elements(style.content, "w:b").size(), 1u);
        EXPECT_EQ(Attribute(style.content, "w:color", "w:val"), "162336");
        EXPECT_EQ(Attribute(style.content, "w:sz", "w:val"), e.halfPoints);
    }
}

TEST(BuildNumberingXml, BulletAndNumberLevels) {
    const std::string xml = BuildNumberingXml({});
    ASSERT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:numbering "));
    ASSERT_TRUE(xml.ends_with("</w:numbering>"));
    // Each level is 340 twips further in than the one before: 360 + 340 * k, so level 8 is at 360
    // + 2720 = 3080.
    const char* const indents[] = {"360", "700", "1040", "1380", "1720", "2060", "2400", "2740", "3080"};
    const char* const bullets[] = {"&#8226;", "&#9702;"};  // bullet, white bullet
    // Finds only the definitions; the w:abstractNumId elements inside the instances have a longer
    // name and are passed over.
    const std::vector<Element> definitions = Elements(xml, "w:abstractNum");
    ASSERT_EQ(definitions.size(), 2u);
    // Definition 0 holds the bullets and definition 1 the decimal numbers; the instances refer to
    // them by these ids.
    for (int definition = 0; definition < 2; ++definition) {
        Element abstractNum = definitions[static_cast<std::size_t>(definition)];
        EXPECT_EQ(abstractNum.attributes["w:abstractNumId"], std::to_string(definition));
        EXPECT_EQ(Attribute(abstractNum.content, "w:multiLevelType", "w:val"), "multilevel");
        const std::vector<Element> levels = Elements(abstractNum.content, "w:lvl");
        ASSERT_EQ(levels.size(), 9u);
        for (int k = 0; k < 9; ++k) {
            Element level = levels[static_cast<std::size_t>(k)];
            SCOPED_TRACE("definition " + std::to_string(definition) + " level " + std::to_string(k));
            EXPECT_EQ(level.attributes["w:ilvl"], std::to_string(k));
            EXPECT_EQ(Attribute(level.content, "w:start", "w:val"), "1");
            EXPECT_EQ(Attribute(level.content, "w:numFmt", "w:val"), definition == 0 ? "bullet" : "decimal");
            const std::string text = Attribute(level.content, "w:lvlText", "w:val");
            if (definition == 0) {
                // The two bullets alternate with depth: even levels take the first, odd levels the
                // second.
                EXPECT_EQ(text, bullets[k % 2]);
            } else {
                // "%n" stands for the current number of level n, counted from 1, while w:ilvl
                // counts from 0. At k = 2 the text is "%3.", so only that level's own number
                // shows.
                EXPECT_EQ(text, "%" + std::to_string(k + 1) + ".");
            }
            EXPECT_EQ(Attribute(level.content, "w:tab", "w:val"), "num");
            // The tab stop and the left indent agree, so the first line's text starts where
            // wrapped lines do. The marker hangs 280 twips to the left of that, at 80 for level 0.
            EXPECT_EQ(Attribute(level.content, "w:tab", "w:pos"), indents[k]);
            EXPECT_EQ(Attribute(level.content, "w:ind", "w:left"), indents[k]);
            EXPECT_EQ(Attribute(level.content, "w:ind", "w:hanging"), "280");
        }
    }
    // Without numbered lists only the bullet instance exists.
    const std::vector<Element> instances = Elements(xml, "w:num");
    ASSERT_EQ(instances.size(), 1u);
    Element bulletInstance = instances.front();
    // Id 1 belongs to the bullets, which is why the numbered lists in the next test have ids from
    // 2 up.
    EXPECT_EQ(bulletInstance.attributes["w:numId"], "1");
    EXPECT_EQ(Attribute(bulletInstance.content, "w:abstractNumId", "w:val"), "0");
}

TEST(BuildNumberingXml, OneInstancePerNumberedListInIdOrder) {
    // Each pair is a list's id and its first number. They are passed as 3, then 2, and must come
    // out as 2, then 3, behind the bullet instance, which makes three.
    const std::vector<Element> instances = Elements(BuildNumberingXml({{3, 5}, {2, 1}}), "w:num");
    ASSERT_EQ(instances.size(), 3u);
    const struct {
        const char* id;
        const char* start;
    } expected[] = {{"2", "1"}, {"3", "5"}};
    for (std::size_t i = 0; i < 2; ++i) {
        // Skips the bullet instance at the front.
        Element instance = instances[i + 1];
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(instance.attributes["w:numId"], expected[i].id);
        EXPECT_EQ(Attribute(instance.content, "w:abstractNumId", "w:val"), "1");
        const std::vector<Element> overrides = Elements(instance.content, "w:lvlOverride");
        // Both lists share definition 1, so each needs its own start values or its numbering could
        // run on from the other's. All nine levels are overridden, and list 3 starts at 5 on every
        // one of them.
        ASSERT_EQ(overrides.size(), 9u);
        for (std::size_t k = 0; k < overrides.size(); ++k) {
            Element levelOverride = overrides[k];
            EXPECT_EQ(levelOverride.attributes["w:ilvl"], std::to_string(k));
            EXPECT_EQ(Attribute(levelOverride.content, "w:startOverride", "w:val"), expected[i].start);
        }
    }
}

}  // namespace
}  // namespace wendle
