// Real-world Markdown all the way to RTF: whatever the documents hold, the
// result stays printable ASCII with balanced groups.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "markdown/markdown_parser.h"
#include "reading/reading_rtf.h"
#include "tests/reading/rtf_checks.h"
#include "tests/support/test_files.h"
#include "text/document_text.h"

namespace wendle {
namespace {

TEST(ReadingRtfCorpus, EveryDocumentGivesWellFormedRtf) {
    const std::vector<testing::CorpusDocument> documents = testing::CorpusDocuments();
    if (documents.empty()) GTEST_SKIP() << testing::NoCorpusMessage();
    for (const testing::CorpusDocument& document : documents) {
        const Document blocks = ParseMarkdown(DecodeDocumentBytes(document.bytes).text);
        const std::string rtf = BuildReadingRtf(blocks);
        EXPECT_EQ(testing::RtfShapeProblem(rtf), "") << document.name;
        EXPECT_EQ(rtf.size() > 251, !blocks.empty()) << document.name;
    }
}

// The corpus as one document of a few mebibytes: streamed in pieces, the RTF
// is byte for byte the one built whole, and no piece is far over a mebibyte.
TEST(ReadingRtfCorpus, StreamedPiecesMakeTheSameBytes) {
    const std::string markdown = testing::JoinedCorpus(std::size_t{3} << 20);
    if (markdown.empty()) GTEST_SKIP() << testing::NoCorpusMessage();
    const Document blocks = ParseMarkdown(DecodeDocumentBytes(markdown).text);
    std::string streamed;
    int pieces = 0;
    StreamReadingRtf(blocks, [&](std::string_view piece) {
        EXPECT_LT(piece.size(), std::size_t{2} << 20);
        streamed += piece;
        ++pieces;
    });
    EXPECT_GT(pieces, 2);
    EXPECT_TRUE(streamed == BuildReadingRtf(blocks));
}

}  // namespace
}  // namespace wendle
