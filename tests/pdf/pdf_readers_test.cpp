// The exported file as readers we did not write see it: qpdf, pdffonts,
// pdftotext and pdfinfo. Native only: the readers are Linux programs.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <regex>
#include <string>

#include "pdf/pdf_export.h"
#include "tests/pdf/fixture_document.h"
#include "tests/support/markdown_fixtures.h"
#include "tests/support/test_files.h"

namespace wendle {
namespace {

#ifndef _WIN32

// Holds what a shell command printed and its status as pclose reports it. The status stays -1 if
// the command could not be started, so a check for 0 fails.
struct Output {
    int status = -1;
    std::string text;
};

// Runs the command through the shell and collects its output until the pipe closes. The
// redirection is appended at the end, so in a pipeline it covers the last command only, and the
// status is that command's too. The status is the raw wait status: an exit code of 1 arrives as
// 256, so compare it with 0 only.
Output RunCommand(const std::string& command) {
    Output output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return output;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) output.text.append(buffer.data(), n);
    // Reading to the end comes first; a program blocked on a full pipe would never exit, and
    // pclose waits for it.
    output.status = pclose(pipe);
    return output;
}

class PdfReaders : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the tests share one exported file and must
    // only read it.
    static void SetUpTestSuite() {
        path_ = testing::FreshFolder("pdf_readers") + "/fixture.pdf";
        ExportPdf(testing::Utf16Path(path_), testing::FixtureDocument());
    }
    static const std::string& Path() { return path_; }

private:
    static inline std::string path_;
};

TEST_F(PdfReaders, QpdfFindsNoErrors) {
    const Output check = RunCommand("qpdf --check '" + Path() + "'");
    EXPECT_EQ(check.status, 0) << check.text;
    EXPECT_NE(check.text.find("No syntax or stream encoding errors found"), std::string::npos) << check.text;
}

TEST_F(PdfReaders, PdffontsListsOnlyType3Fonts) {
    const Output fonts = RunCommand("pdffonts '" + Path() + "'");
    ASSERT_EQ(fonts.status, 0) << fonts.text;
    std::size_t lines = 0;
    std::size_t type3 = 0;
    // Finds the end of the dashed rule under the column titles. Without a rule the loop is skipped
    // and the check for more than zero lines fails.
    std::size_t at = fonts.text.find("---\n");
    // Here at stands on the newline before the next row, except in the first turn, where it is on
    // the rule's last three dashes and the search starts after them.
    for (std::size_t end; at != std::string::npos && (end = fonts.text.find('\n', at + 4)) != std::string::npos; at = end) {
        const std::string line = fonts.text.substr(at + 1, end - at - 1);
        if (line.empty() || line.starts_with("---")) continue;
        ++lines;
        type3 += line.find("Type 3") != std::string::npos;
    }
    // Without this, an empty font list would pass the next check as 0 == 0.
    EXPECT_GT(lines, 0u);
    EXPECT_EQ(type3, lines) << fonts.text;
}

TEST_F(PdfReaders, PdfinfoSeesUsLetterPages) {
    const Output info = RunCommand("pdfinfo '" + Path() + "'");
    ASSERT_EQ(info.status, 0) << info.text;
    EXPECT_NE(info.text.find("Page size:       612 x 792 pts (letter)"), std::string::npos) << info.text;
    // With a page range pdfinfo prints one size line per page, and grep counts those that match. A
    // fixture of more than 99 pages would need a higher limit.
    const Output sizes = RunCommand("pdfinfo -f 1 -l 99 '" + Path() + "' | grep -c '612 x 792'");
    const Output pages = RunCommand("pdfinfo '" + Path() + "' | sed -n 's/^Pages: *//p'");
    EXPECT_GE(std::stoi(pages.text), 3);  // the table breaks across pages
    EXPECT_EQ(std::stoi(sizes.text), std::stoi(pages.text));
}

TEST_F(PdfReaders, PdftotextGivesTheTextBack) {
    const Output text = RunCommand("pdftotext -enc UTF-8 '" + Path() + "' -");
    ASSERT_EQ(text.status, 0) << text.text;
    for (const char* expected : {
             "Export fixture",
             "The office in Z\xC3\xBCrich, caf\xC3\xA9 cr\xC3\xA8me.",          // non-ASCII; "ffi" is one glyph
             "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D",  // right to left, logical order
             "bold and italic and",
             "Heading level 6",
             "\xE2\x80\xA2",                                                     // bullet marker
             "int main() {",
             "Row Z",
         })
        EXPECT_NE(text.text.find(expected), std::string::npos) << expected << "\n" << text.text.substr(0, 600);
}

TEST_F(PdfReaders, TheFfiLigatureIsOneGlyphMappedToThreeCharacters) {
    const std::string file = testing::ReadBytes(Path());
    // Searches the raw bytes for the UTF-16 codes of f, f and i as one mapping target, so the
    // character map must be stored uncompressed.
    EXPECT_NE(file.find("> <006600660069>\n"), std::string::npos);
}

TEST_F(PdfReaders, LinkAnnotationsOpenTheirTargetsOverTheLinkText) {
    const Output json = RunCommand("qpdf --json --json-key=qpdf '" + Path() + "'");
    ASSERT_EQ(json.status, 0) << json.text.substr(0, 400);
    EXPECT_NE(json.text.find("\"/URI\": \"u:https://example.com/a%20b\""), std::string::npos);
    // The long link wraps: two annotations with the same action.
    std::size_t longLinks = 0;
    for (std::size_t at = json.text.find("\"u:https://example.com/long\""); at != std::string::npos;
         at = json.text.find("\"u:https://example.com/long\"", at + 1))
        ++longLinks;
    // Two also rules out one annotation stretched over both lines.
    EXPECT_EQ(longLinks, 2u);

    // "#a-table" jumps to the page that holds the heading "A table".
    static const std::regex dest(R"re("/Dest": \[\s*"(\d+) 0 R",\s*"/XYZ",\s*null,\s*([0-9.]+),\s*null\s*\])re");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(json.text, match, dest));
    const Output pages = RunCommand("qpdf --json --json-key=pages '" + Path() + "'");
    const std::size_t pageAt = pages.text.find("\"object\": \"" + match[1].str() + " 0 R\"");
    ASSERT_NE(pageAt, std::string::npos);
    // Within a page's entry the object reference is printed before its position, so searching
    // onward from there finds the same page's number. The 16 below is the length of the searched
    // key with its quotes, colon and space.
    const std::size_t numberAt = pages.text.find("\"pageposfrom1\": ", pageAt);
    const int page = std::stoi(pages.text.substr(numberAt + 16));
    const double top = std::stod(match[2].str());
    // PDF measures y from the bottom of the page and pdftotext from the top, so a top of 700
    // becomes -y 92. The 40-point strip below it must contain the heading.
    const Output heading = RunCommand("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) +
                               " -x 0 -y " + std::to_string(static_cast<int>(792 - top)) + " -W 612 -H 40 '" +
                               Path() + "' -");
    EXPECT_NE(heading.text.find("A table"), std::string::npos) << heading.text;

    // The web link's rectangle covers the words of the link and nothing else.
    static const std::regex web(R"re("/A": \{\s*"/S": "/URI",\s*"/URI": "u:https://example.com/a%20b"\s*\},\s*"/Border": \[[^\]]*\],\s*"/Rect": \[\s*([0-9.]+),\s*([0-9.]+),\s*([0-9.]+),\s*([0-9.]+)\s*\])re");
    ASSERT_TRUE(std::regex_search(json.text, match, web));
    const double x0 = std::stod(match[1].str()), y0 = std::stod(match[2].str());
    const double x1 = std::stod(match[3].str()), y1 = std::stod(match[4].str());
    // The crop is the rectangle drawn in by one point on each side, so that neighbouring text is
    // not caught at the edges: x from 72 to 172 gives -x 73 and -W 98. The vertical edges are
    // flipped as above, starting from y1, the upper one.
    const Output words = RunCommand("pdftotext -f 1 -l 1 -x " + std::to_string(static_cast<int>(x0 + 1)) + " -y " +
                             std::to_string(static_cast<int>(792 - y1 + 1)) + " -W " +
                             std::to_string(static_cast<int>(x1 - x0 - 2)) + " -H " +
                             std::to_string(static_cast<int>(y1 - y0 - 2)) + " '" + Path() + "' -");
    // pdftotext ends lines with a newline and pages with a form feed; the text before the first of
    // them must equal the link's words exactly.
    EXPECT_EQ(words.text.substr(0, words.text.find_first_of("\n\f")), "the example site") << words.text;
}

// What a new reader meets first, from the Markdown text: a badge is its alt
// text, linked where the badge links; comment paragraphs are not drawn.
TEST(PdfText, BadgesAndCommentNotesAsPdftotextSeesThem) {
    const std::u16string markdown(testing::BadgesCodeHeadingAndNotes);
    const std::string path = testing::FreshFolder("pdf_badges") + "/badges.pdf";
    testing::WriteBytes(path, RenderMarkdownAsPdf(markdown));
    const Output text = RunCommand("pdftotext -enc UTF-8 '" + path + "' -");
    ASSERT_EQ(text.status, 0) << text.text;
    // A comment inside a sentence stays visible as text, unlike one that forms its own paragraph.
    for (const char* shown : {"Build status Image", "util.callbackify(original)", "Text with <!-- a note --> and code."})
        EXPECT_NE(text.text.find(shown), std::string::npos) << shown << "\n" << text.text;
    for (const char* hidden : {"svg", "![", "lint", "YAML", "v8.2.0"})
        EXPECT_EQ(text.text.find(hidden), std::string::npos) << hidden << "\n" << text.text;
    const std::string file = testing::ReadBytes(path);
    // The closing parenthesis is part of the search, so the shorter address cannot be satisfied by
    // the longer one that begins with it.
    EXPECT_NE(file.find("(https://ci.example/)"), std::string::npos);
    EXPECT_NE(file.find("(https://ci.example/v)"), std::string::npos);
    // Checks the whole file, not just the visible text: the badge's image address must not survive
    // as a link target either.
    EXPECT_EQ(file.find("svg"), std::string::npos);
}

#endif

}  // namespace
}  // namespace wendle
