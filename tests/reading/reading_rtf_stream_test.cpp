// The RTF written block by block as the parser hands blocks over is byte for
// byte the RTF of the whole document, whatever block comes last and however
// the pieces fall.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "markdown/markdown_parser.h"
#include "reading/reading_rtf.h"
#include "reading/rtf_runs.h"
#include "tests/support/test_files.h"
#include "text/document_text.h"
#include "text/utf8.h"

namespace wendle {
namespace {

std::string Streamed(std::u16string_view markdown, int* pieces = nullptr) {
    std::string rtf;
    StreamMarkdownAsReadingRtf(markdown, [&](std::string_view piece) {
        EXPECT_LT(piece.size(), std::size_t{2} << 20);
        rtf += piece;
        if (pieces != nullptr) ++*pieces;
    });
    return rtf;
}

std::u16string Repeated(std::u16string_view piece, std::size_t times) {
    std::u16string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(ReadingRtfStream, SameBytesAsTheWholeDocument) {
    const std::u16string cases[] = {
        u"",
        u"[only]: /a definition\n",
        u"one paragraph",
        u"para\n\n| a | b |\n|---|--:|\n| 1 | 2 |",
        u"| a |\n|---|\n\nafter the table",
        u"# heading\n\n```\ncode last\n```",
        u"text\n\n---",
        u"- one\n- two\n  1. three",
        u"> quoted [x]\n\n[x]: /late\n",
        u"# " + Repeated(u"*a* **b** [c](http://c) ", 6000),
        Repeated(u"[ab](http://x) *c* ", 40000) + u"\n\n| t |\n|---|\n",
        Repeated(u"- item [r]\n", 3000) + u"\n[r]: /r\n",
    };
    for (const std::u16string& markdown : cases) {
        EXPECT_TRUE(Streamed(markdown) == BuildReadingRtf(ParseMarkdown(markdown)))
            << EncodeUtf8(markdown.substr(0, 60));
    }
}

// One paragraph of megabytes of RTF comes out in pieces of about a mebibyte,
// not once whole.
TEST(ReadingRtfStream, LongParagraphComesInPieces) {
    const std::u16string markdown = Repeated(u"[ab](http://x) ", 150000);
    int pieces = 0;
    const std::string rtf = Streamed(markdown, &pieces);
    EXPECT_GT(rtf.size(), std::size_t{6} << 20);
    EXPECT_GT(pieces, 4);
    EXPECT_TRUE(rtf == BuildReadingRtf(ParseMarkdown(markdown)));
}

// The repeat budget spans the blocks: streamed, a document that repeats a
// long target too often is refused as when it is written whole.
TEST(ReadingRtfStream, RefusesTooManyRepeatsAcrossBlocks) {
    const std::u16string markdown =
        u"[r]: <http://x/" + Repeated(u"y", 4000) + u">\n\n" + Repeated(u"[a][r]\n\n", 5000);
    for (const bool streamed : {false, true}) {
        try {
            if (streamed) {
                Streamed(markdown);
            } else {
                BuildReadingRtf(ParseMarkdown(markdown));
            }
            ADD_FAILURE() << "not refused, streamed " << streamed;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), RtfLinksTooLong);
        }
    }
}

TEST(ReadingRtfStream, CorpusGivesTheSameBytes) {
    const std::vector<testing::CorpusDocument> documents = testing::CorpusDocuments();
    if (documents.empty()) GTEST_SKIP() << testing::NoCorpusMessage();
    for (const testing::CorpusDocument& document : documents) {
        const std::u16string markdown = DecodeDocumentBytes(document.bytes).text;
        EXPECT_TRUE(Streamed(markdown) == BuildReadingRtf(ParseMarkdown(markdown))) << document.name;
    }
    const std::u16string markdown = DecodeDocumentBytes(testing::JoinedCorpus()).text;
    int pieces = 0;
    EXPECT_TRUE(Streamed(markdown, &pieces) == BuildReadingRtf(ParseMarkdown(markdown)));
}

}  // namespace
}  // namespace wendle
