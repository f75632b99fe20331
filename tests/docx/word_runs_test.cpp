#include <gtest/gtest.h>

#include "docx/document_xml.h"
#include "docx/word_runs.h"
#include "markdown/markdown_parser.h"
#include "tests/docx/blocks.h"
#include "tests/support/markdown_fixtures.h"

namespace wendle {
namespace {

using testing::Span;

constexpr char Open[] = "<w:r><w:rPr>";
constexpr char Text[] = "<w:t xml:space=\"preserve\">";
constexpr char LinkProperties[] = "<w:color w:val=\"235D9F\"/><w:u w:val=\"single\"/>";

std::string Plain(const std::string& text) {
    return std::string(Open) + "</w:rPr>" + Text + text + "</w:t></w:r>";
}

std::string Linked(const std::string& attribute, const std::string& text) {
    return "<w:hyperlink " + attribute + ">" + Open + LinkProperties + "</w:rPr>" + Text + text +
           "</w:t></w:r></w:hyperlink>";
}

TEST(EscapeXmlText, EscapesMarkupAndDropsWhatXmlCannotHold) {
    struct Case {
        std::u16string text;
        std::string xml;
    };
    const Case cases[] = {
        {u"", ""},
        {u"<a & 'b' \"c\">", "&lt;a &amp; &apos;b&apos; &quot;c&quot;&gt;"},
        {u"a\tb\nc", "a\tb\nc"},                       // tab and line feed stay
        {u"a\rb\x0C" u"c\x01", "abc"},                  // CR and other controls go
        {u"\xFFFE\xFFFF\xFFFD", "\xEF\xBF\xBD"},        // non-characters go, U+FFFD stays
        {u"\x00E9\x4E2D", "\xC3\xA9\xE4\xB8\xAD"},      // UTF-8 out
        {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},          // a surrogate pair
        {u"\xD83D\r\xDE00\xD83D\xFFFF\xDE00", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},  // joined once the unit between goes
        {std::u16string(1, u'\0') + u"x", "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeXmlText(c.text), c.xml);
}

TEST(WriteWordRuns, StylesInTheirOrder) {
    WordExportState state;
    EXPECT_EQ(WriteWordRuns(state, {}), "");
    EXPECT_EQ(WriteWordRuns(state, {Span(u"Hi")}), Plain("Hi"));
    EXPECT_EQ(WriteWordRuns(state, {Span(u"x", Bold | Italic | Strike)}),
              std::string(Open) + "<w:b/><w:i/><w:strike/></w:rPr>" + Text + "x</w:t></w:r>");
    // The fonts come first, as the schema's sequence has them.
    EXPECT_EQ(WriteWordRuns(state, {Span(u"x", Bold | Italic | Strike | Code)}),
              std::string(Open) +
                  "<w:rFonts w:ascii=\"Consolas\" w:hAnsi=\"Consolas\" "
                  "w:eastAsia=\"Consolas\"/><w:b/><w:i/><w:strike/><w:shd w:fill=\"EEF2F6\"/></w:rPr>" +
                  Text + "x</w:t></w:r>");
    // An empty run (an empty code block) writes its properties but no text.
    EXPECT_EQ(WriteWordRuns(state, {Span(u"")}), std::string(Open) + "</w:rPr></w:r>");
    // Code inside a link: the link colour sits between the fonts and the shading.
    state.headingBookmarks[u"a"] = "heading1";
    EXPECT_EQ(WriteWordRuns(state, {Span(u"x", Code, u"#a")}),
              "<w:hyperlink w:anchor=\"heading1\"><w:r><w:rPr><w:rFonts w:ascii=\"Consolas\" "
              "w:hAnsi=\"Consolas\" w:eastAsia=\"Consolas\"/><w:color w:val=\"235D9F\"/><w:u "
              "w:val=\"single\"/><w:shd w:fill=\"EEF2F6\"/></w:rPr><w:t xml:space=\"preserve\">x"
              "</w:t></w:r></w:hyperlink>");
}

TEST(WriteWordRuns, BreaksAndTabsSplitTheText) {
    WordExportState state;
    EXPECT_EQ(WriteWordRuns(state, {Span(u"a\nb\t\t")}),
              std::string(Open) + "</w:rPr>" + Text + "a</w:t><w:br/>" + Text +
                  "b</w:t><w:tab/><w:tab/></w:r>");
    EXPECT_EQ(WriteWordRuns(state, {Span(u"\n<&>")}),
              std::string(Open) + "</w:rPr><w:br/>" + Text + "&lt;&amp;&gt;</w:t></w:r>");
}

// No w:t holds more than 262,144 code units, so that no text node comes near
// the 10 MB that libxml2's readers refuse; a surrogate pair is never parted,
// also when a unit that is dropped sits between its halves.
TEST(WriteWordRuns, LongTextIsSplitAcrossTextElements) {
    constexpr std::size_t Limit = 256 * 1024;
    struct Case {
        std::u16string text;
        std::vector<std::size_t> elementUnits;  // code units in each w:t
    };
    const std::u16string pair = u"\xD83D\xDE00";
    const Case cases[] = {
        {std::u16string(Limit, u'a'), {Limit}},
        {std::u16string(Limit + 1, u'a'), {Limit, 1}},
        {std::u16string(2 * Limit + 3, u'"'), {Limit, Limit, 3}},
        {std::u16string(Limit - 1, u'a') + pair + u"b", {Limit + 1, 1}},
        {std::u16string(Limit - 1, u'a') + u"\xD83D\xFFFF\xDE00" u"b", {Limit + 1, 1}},
        {std::u16string(Limit, u'a') + u"\n" + std::u16string(Limit, u'b'), {Limit, Limit}},
    };
    for (const Case& c : cases) {
        WordExportState state;
        const std::string xml = WriteWordRuns(state, {Span(c.text)});
        std::vector<std::size_t> units;
        std::string joined;
        for (std::size_t at = xml.find(Text); at != std::string::npos; at = xml.find(Text, at)) {
            at += sizeof Text - 1;
            const std::size_t end = xml.find("</w:t>", at);
            ASSERT_NE(end, std::string::npos);
            joined += xml.substr(at, end - at);
            units.push_back(0);
            for (std::size_t i = at; i < end; ++i) {
                const unsigned char byte = static_cast<unsigned char>(xml[i]);
                if (xml[i] == '&') {
                    i = xml.find(';', i);
                } else if (byte >= 0xF0) {
                    ++units.back();  // four bytes: a surrogate pair
                } else if (byte >= 0x80 && byte < 0xC0) {
                    continue;
                }
                ++units.back();
            }
        }
        EXPECT_EQ(units, c.elementUnits) << c.text.size();
        std::u16string kept = c.text;
        std::erase(kept, u'\n');
        std::erase(kept, u'\xFFFF');
        EXPECT_EQ(joined, EscapeXmlText(kept)) << "the elements together hold the text";
    }
}

TEST(WriteWordRuns, ExternalLinksAreNumberedByFirstUse) {
    WordExportState state;
    const std::string xml = WriteWordRuns(
        state, {Span(u"a", 0, u"https://example.com/"), Span(u"b", 0, u"mailto:me@example.com"),
                Span(u"c", 0, u"https://example.com/"), Span(u"d", 0, u"HTTPS://EXAMPLE.COM/")});
    EXPECT_EQ(xml, Linked("r:id=\"link1\"", "a") + Linked("r:id=\"link2\"", "b") +
                       Linked("r:id=\"link1\"", "c") + Linked("r:id=\"link3\"", "d"));
    const std::vector<std::pair<std::u16string_view, int>> byTarget{
        {u"HTTPS://EXAMPLE.COM/", 3}, {u"https://example.com/", 1}, {u"mailto:me@example.com", 2}};
    EXPECT_EQ(state.links.ByTarget(), byTarget);
}

// A link whose target would repeat in every run for more than the link itself
// is worth is one w:hyperlink holding all its runs; a short one keeps one per
// run.
TEST(WriteWordRuns, ALinkWhoseTargetWouldRepeatIsOneHyperlink) {
    WordExportState state;
    state.headingBookmarks[u"intro"] = "heading1";
    const std::u16string longTarget = u"#intro" + std::u16string(300, u'x');
    state.headingBookmarks[longTarget.substr(1)] = "heading2";
    InlineRuns styled;
    std::string runs;
    for (int i = 0; i < 10; ++i) {
        styled.push_back(Span(u"b", Bold, longTarget));
        styled.push_back(Span(u"c", 0, longTarget));
        runs += std::string(Open) + "<w:b/>" + LinkProperties + "</w:rPr>" + Text + "b</w:t></w:r>" + Open +
                LinkProperties + "</w:rPr>" + Text + "c</w:t></w:r>";
    }
    EXPECT_EQ(WriteWordRuns(state, styled), "<w:hyperlink w:anchor=\"heading2\">" + runs + "</w:hyperlink>");
    EXPECT_EQ(WriteWordRuns(state, {Span(u"a", 0, u"#intro"), Span(u"b", Italic, u"#intro")}),
              Linked("w:anchor=\"heading1\"", "a") + "<w:hyperlink w:anchor=\"heading1\">" + Open +
                  "<w:i/>" + LinkProperties + "</w:rPr>" + Text + "b</w:t></w:r></w:hyperlink>");
}

TEST(WriteWordRuns, TargetsWrittenAsPlainText) {
    WordExportState state;
    state.headingBookmarks[u"intro"] = "heading3";
    EXPECT_EQ(WriteWordRuns(state, {Span(u"x", 0, u"#intro")}),
              Linked("w:anchor=\"heading3\"", "x"));
    const std::u16string plainTargets[] = {
        u"#Intro",                       // slugs compare exactly
        u"#missing",                     // no such heading
        u"#",                            // no name at all
        u"notes.md",                     // relative file
        u"ftp://example.com/",           // another scheme
        u"https://example.com/a\nb",     // line break inside
        u"https://example.com/\tb",      // tab inside
        u"https://example.com/%zz",      // rejected by the URL parser
        u"http://example.com:99999/",    // port out of range
        u"http://[1::2::3]/",            // bad address literal
    };
    for (const std::u16string& target : plainTargets) {
        EXPECT_EQ(WriteWordRuns(state, {Span(u"x", 0, target)}), Plain("x"));
    }
    EXPECT_TRUE(state.links.empty());
}

// What a new reader meets first, from the Markdown text: a badge is its alt
// text linked where the badge links; a heading's code takes the heading
// style's size (no size of its own); comment paragraphs are not written.
TEST(WriteWordRuns, BadgesCodeHeadingsAndCommentNotesInTheBody) {
    const std::u16string markdown(testing::BadgesCodeHeadingAndNotes);
    WordExportState state;
    const std::string xml = BuildDocumentXml(ParseMarkdown(markdown), state);
    const auto has = [&xml](std::string_view piece) { return xml.find(piece) != std::string::npos; };
    EXPECT_TRUE(has(Linked("r:id=\"link1\"", "Build status"))) << xml;
    EXPECT_TRUE(has(Linked("r:id=\"link2\"", "Image")));
    EXPECT_EQ(state.links.Find(u"https://ci.example/"), 1);
    EXPECT_EQ(state.links.Find(u"https://ci.example/v"), 2);
    EXPECT_TRUE(has("<w:pStyle w:val=\"Heading2\"/>"));
    EXPECT_TRUE(has("<w:shd w:fill=\"EEF2F6\"/></w:rPr><w:t xml:space=\"preserve\">util.callbackify(original)</w:t>"));
    EXPECT_FALSE(has("<w:sz ")) << "a run with a size of its own";
    EXPECT_TRUE(has(Plain("Text with &lt;!-- a note --&gt; and ")));
    for (const char* hidden : {"svg", "![", "lint", "YAML", "v8.2.0"}) EXPECT_FALSE(has(hidden)) << hidden;
}

}  // namespace
}  // namespace wendle
