/*
 * Tests how a link's target and the path of its document together decide what a click does: open a
 * web or mail address, go to a heading, open a Markdown file, or nothing. Files are resolved by
 * path text alone, so the folders named here need not exist. The Windows path helpers, the
 * unquoting of field targets and the lookup of a heading by its slug are tested beside it.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/link_actions.h"
#include "app/windows_paths.h"
#include "markdown/markdown_parser.h"

namespace wendle {
namespace {

// Makes a target readable in a failure message. Each UTF-16 unit outside ASCII is written on its
// own, so a surrogate pair shows as two entries.
std::string Shown(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) out += static_cast<char>(c);
        else out += "<U+" + std::to_string(static_cast<unsigned>(c)) + ">";
    }
    return out;
}

// Relative targets in the first table start from this document's folder, C:\docs\notes.
constexpr std::u16string_view Saved = u"C:\\docs\\notes\\plan.md";

TEST(LinkActions, ClassifiesTargetsOfASavedDocument) {
    struct Case {
        std::u16string_view target;
        LinkAction expected;
    };
    // An empty LinkAction means the link is ignored. The fragment and the query are cut off before
    // the extension is looked at, so other.MD#part opens other.MD. A drive letter without a slash
    // counts as relative only when it is the document's own drive, in either case.
    const Case cases[]{
        {u"https://example.org/a?b#c", {LinkKind::Web, u"https://example.org/a?b#c"}},
        {u"HTTP://EXAMPLE.ORG", {LinkKind::Web, u"HTTP://EXAMPLE.ORG"}},
        {u"MailTo:someone@example.org", {LinkKind::Web, u"MailTo:someone@example.org"}},
        {u"https://example.org/\tx", {}},  // a tab disqualifies even a web address
        {u"#a\nb", {}},
        {u"", {}},
        {u"#Install", {LinkKind::Heading, u"Install"}},
        {u"#", {LinkKind::Heading, u""}},
        {u"other.MD#part", {LinkKind::MarkdownFile, u"C:\\docs\\notes\\other.MD"}},
        {u"sub/page.markdown?x=1", {LinkKind::MarkdownFile, u"C:\\docs\\notes\\sub\\page.markdown"}},
        {u"../notes.md", {LinkKind::MarkdownFile, u"C:\\docs\\notes.md"}},
        {u"./a/./b/../c.MKD", {LinkKind::MarkdownFile, u"C:\\docs\\notes\\a\\c.MKD"}},
        {u"../../../../up.mdown", {LinkKind::MarkdownFile, u"C:\\up.mdown"}},  // never above the root
        {u"/top.md", {LinkKind::MarkdownFile, u"C:\\top.md"}},     // a leading separator keeps the drive
        {u"\\top.md", {LinkKind::MarkdownFile, u"C:\\top.md"}},
        {u"C:same.md", {LinkKind::MarkdownFile, u"C:\\docs\\notes\\same.md"}},
        {u"c:same.md", {LinkKind::MarkdownFile, u"C:\\docs\\notes\\same.md"}},
        {u"D:other.md", {LinkKind::MarkdownFile, u"D:other.md"}},  // the system knows D:'s current folder
        {u"C:\\abs\\x.md", {}},                                 // absolute paths are ignored
        {u"C:/abs/x.md", {}},
        {u"\\\\server\\share\\x.md", {}},
        {u"//server/share/x.md", {}},
        {u"\\\\?\\C:\\x.md", {}},
        {u"picture.png", {}},
        {u"guide.pdf", {}},
        {u"notes.md.txt", {}},
        {u".md", {}},                 // a leading dot starts no extension
        {u"folder.md/readme", {}},   // the extension is the file name's
        {u"ftp://host/x.md", {}},    // another scheme
        {u"x.md:stream", {}},
        {u"notes%20two.md", {LinkKind::MarkdownFile, u"C:\\docs\\notes\\notes%20two.md"}},  // not decoded
    };
    for (const Case& c : cases) {
        const LinkAction action = ClassifyLink(c.target, Saved);
        EXPECT_EQ(action, c.expected) << Shown(c.target) << ": kind " << static_cast<int>(action.kind) << " "
                                      << Shown(action.value);
    }
}

TEST(LinkActions, AnUntitledDocumentFollowsNoFileLinks) {
    // Without a path there is no folder to resolve against, so a file target gives the empty
    // action. Heading and web targets do not depend on the path and still work.
    EXPECT_EQ(ClassifyLink(u"other.md", u""), LinkAction{});
    EXPECT_EQ(ClassifyLink(u"#top", u"").kind, LinkKind::Heading);
    EXPECT_EQ(ClassifyLink(u"https://example.org", u"").kind, LinkKind::Web);
}

TEST(LinkActions, FileLinksFromDocumentsAtARootOrOnAShare) {
    struct Case {
        std::u16string_view document;
        std::u16string_view target;
        std::u16string_view expected;
    };
    const Case cases[]{
        {u"C:\\plan.md", u"x.md", u"C:\\x.md"},
        {u"C:\\plan.md", u"../x.md", u"C:\\x.md"},
        {u"\\\\server\\share\\docs\\plan.md", u"../x.md", u"\\\\server\\share\\x.md"},
        {u"\\\\server\\share\\docs\\plan.md", u"../../x.md", u"\\\\server\\share\\x.md"},
        {u"\\\\server\\share\\docs\\plan.md", u"/x.md", u"\\\\server\\share\\x.md"},
        {u"//server/share/plan.md", u"a/x.md", u"\\\\server\\share\\a\\x.md"},
        {u"\\\\?\\C:\\docs\\plan.md", u"../x.md", u"\\\\?\\C:\\x.md"},
        {u"\\\\?\\UNC\\server\\share\\plan.md", u"/x.md", u"\\\\?\\UNC\\server\\share\\x.md"},
        {u"C:\\docs//plan.md", u"x.md", u"C:\\docs\\x.md"},
    };
    for (const Case& c : cases) {
        const LinkAction action = ClassifyLink(c.target, c.document);
        EXPECT_EQ(action.kind, LinkKind::MarkdownFile) << Shown(c.document) << " + " << Shown(c.target);
        EXPECT_EQ(action.value, c.expected) << Shown(c.document) << " + " << Shown(c.target) << ": "
                                            << Shown(action.value);
    }
}

TEST(LinkActions, FieldTargetsLoseTheirQuotes) {
    EXPECT_EQ(UnquotedFieldTarget(u"\"https://example.org\""), u"https://example.org");
    EXPECT_EQ(UnquotedFieldTarget(u"\"\""), u"");
    EXPECT_EQ(UnquotedFieldTarget(u"\""), u"\"");  // one character is no pair of quotes
    // Quotes are removed only as a pair around the whole text. This one ends with a quote but does
    // not begin with one, so it stays as it is.
    EXPECT_EQ(UnquotedFieldTarget(u"a\"b\""), u"a\"b\"");
    EXPECT_EQ(UnquotedFieldTarget(u"other.md"), u"other.md");
}

TEST(WindowsPaths, RootNamesAndParents) {
    EXPECT_EQ(RootNameLength(u"C:\\x"), 2u);
    // The length leaves out the separator after the root name: \\server\share is 2 + 6 + 1 + 5 =
    // 14 characters. A single leading backslash names no root and gives 0.
    EXPECT_EQ(RootNameLength(u"\\\\server\\share\\x"), 14u);
    EXPECT_EQ(RootNameLength(u"\\\\server"), 8u);
    EXPECT_EQ(RootNameLength(u"\\\\.\\COM1"), 8u);
    EXPECT_EQ(RootNameLength(u"\\x"), 0u);
    EXPECT_EQ(ParentFolder(u"C:\\docs\\a.md"), u"C:\\docs");
    // The parent of a file at the root keeps its trailing backslash, because C: alone means the
    // current folder on that drive and not its root.
    EXPECT_EQ(ParentFolder(u"C:\\a.md"), u"C:\\");
    EXPECT_EQ(ParentFolder(u"\\\\server\\share\\a.md"), u"\\\\server\\share\\");
    EXPECT_EQ(ParentFolder(u"a.md"), u"");
    EXPECT_EQ(NormalizePath(u"D:..\\x.md"), u"D:..\\x.md");  // drive-relative: left to the system
}

TEST(LinkActions, AnchorsFindTheFirstHeadingWithTheSlug) {
    // The link text in the first paragraph also reads Setup but is no heading. The result is the
    // heading's plain text, so the emphasis in the last heading disappears from both its slug and
    // its text.
    const Document blocks = ParseMarkdown(u"[Setup](#setup)\n\n# Setup\n\ntext\n\n## Setup\n\n# *Other* one\n");
    EXPECT_EQ(AnchorHeadingText(blocks, u"setup"), u"Setup");
    EXPECT_EQ(AnchorHeadingText(blocks, u"other-one"), u"Other one");
    EXPECT_EQ(AnchorHeadingText(blocks, u"Setup"), u"");  // slugs are lower case
    EXPECT_EQ(AnchorHeadingText(blocks, u"missing"), u"");
}

}  // namespace
}  // namespace wendle
