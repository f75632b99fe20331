/*
 * Checks the texts derived from a document's path and state: the window title, both halves of the
 * status bar, and the lower-case file extension with the PDF test built on it. The functions take
 * plain values and return strings, so no window or file is needed. An empty path stands for a
 * document that has not been saved under a name.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/path_names.h"
#include "app/window_texts.h"

namespace wendle {
namespace {

// For failure messages: units beyond ASCII appear as decimal values, so the dash in a title prints
// as <U+8212>.
std::string Utf8(const std::u16string& text) {
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) out += static_cast<char>(c);
        else out += "<U+" + std::to_string(static_cast<unsigned>(c)) + ">";
    }
    return out;
}

TEST(WindowTexts, TitleAndLeftStatus) {
    struct Case {
        std::u16string_view path;
        bool dirty;
        std::u16string_view title;
        std::u16string_view status;
    };
    // Both kinds of slash separate folders, so mixed paths are covered as well. The unsaved state
    // shows twice, as an asterisk after the name in the title and as words after a bullet in the
    // status. An empty path and a path without a file name differ: the first becomes "Untitled",
    // the second leaves the name blank.
    const Case cases[]{
        {u"", false, u"Untitled \u2014 Wendlesmarch Markdown", u"Untitled document"},
        {u"", true, u"Untitled * \u2014 Wendlesmarch Markdown", u"Untitled document  \u2022  Unsaved changes"},
        {u"C:\\notes\\plan.md", false, u"plan.md \u2014 Wendlesmarch Markdown", u"plan.md"},
        {u"C:\\notes\\plan.md", true, u"plan.md * \u2014 Wendlesmarch Markdown",
         u"plan.md  \u2022  Unsaved changes"},
        {u"C:\\a/b\\mixed/last.markdown", false, u"last.markdown \u2014 Wendlesmarch Markdown",
         u"last.markdown"},
        {u"relative.md", false, u"relative.md \u2014 Wendlesmarch Markdown", u"relative.md"},
        // A path ending in a separator names nothing.
        {u"C:\\notes\\", false, u" \u2014 Wendlesmarch Markdown", u""},
        {u"C:\\notes\\", true, u" * \u2014 Wendlesmarch Markdown", u"  \u2022  Unsaved changes"},
    };
    for (const Case& c : cases) {
        // Copied because Utf8 takes a std::u16string, to which a view does not convert by itself.
        const std::u16string path(c.path);
        EXPECT_EQ(WindowTitle(c.path, c.dirty), c.title) << Utf8(path) << " dirty " << c.dirty
                                                          << ": " << Utf8(WindowTitle(c.path, c.dirty));
        EXPECT_EQ(LeftStatusText(c.path, c.dirty), c.status) << Utf8(path) << " dirty " << c.dirty;
    }
}

TEST(WindowTexts, RightStatusNamesTheViewAndZoom) {
    EXPECT_EQ(RightStatusText(false, 100), u"Reading view    100%");
    EXPECT_EQ(RightStatusText(true, 150), u"Markdown source    150%");
    EXPECT_EQ(RightStatusText(false, 10), u"Reading view    10%");
}

TEST(PathNames, ExtensionFromTheLastDotOfTheFileName) {
    struct Case {
        std::u16string_view path;
        std::u16string_view extension;
    };
    // The result includes the dot and is lower case, and only the last dot counts:
    // "archive.tar.Gz" gives ".gz". A final dot yields "." and not an empty string.
    const Case cases[]{
        {u"C:\\docs\\guide.PDF", u".pdf"},
        {u"C:\\docs\\notes.md", u".md"},
        {u"C:\\docs\\archive.tar.Gz", u".gz"},
        {u"C:\\docs\\.md", u""},          // a leading dot starts no extension
        {u"C:\\my.docs\\README", u""},    // a dot in a folder name does not count
        {u"C:\\docs\\trailing.", u"."},
        {u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathExtensionLower(c.path), c.extension) << Utf8(std::u16string(c.path));
    }
    EXPECT_TRUE(IsPdfPath(u"C:\\docs\\guide.PDF"));
    EXPECT_TRUE(IsPdfPath(u"relative/Paper.Pdf"));
    // Follows from the rule above: a name that consists of ".pdf" alone has no extension.
    EXPECT_FALSE(IsPdfPath(u"C:\\docs\\.pdf"));
    EXPECT_FALSE(IsPdfPath(u"C:\\docs\\guide.pdf.md"));
}

}  // namespace
}  // namespace wendle
