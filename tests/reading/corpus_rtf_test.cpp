// Real-world Markdown all the way to RTF: whatever the documents hold, the
// result stays printable ASCII with balanced groups.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "markdown/markdown_parser.h"
#include "reading/reading_rtf.h"
#include "tests/reading/rtf_checks.h"
#include "text/document_text.h"

namespace wendle {
namespace {

TEST(ReadingRtfCorpus, EveryDocumentGivesWellFormedRtf) {
    const char* source = std::getenv("WENDLE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::filesystem::path corpus = std::filesystem::path(source) / ".." / "shared" / "corpus";
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus beside the repository";
    int documents = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (entry.path().extension() != ".md") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const Document blocks = ParseMarkdown(DecodeDocumentBytes(bytes).text);
        const std::string rtf = BuildReadingRtf(blocks);
        EXPECT_EQ(testing::RtfShapeProblem(rtf), "") << entry.path().filename().string();
        EXPECT_EQ(rtf.size() > 251, !blocks.empty()) << entry.path().filename().string();
        ++documents;
    }
    EXPECT_GT(documents, 0);
}

// The corpus as one document of a few mebibytes: streamed in pieces, the RTF
// is byte for byte the one built whole, and no piece is far over a mebibyte.
TEST(ReadingRtfCorpus, StreamedPiecesMakeTheSameBytes) {
    const char* source = std::getenv("WENDLE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::filesystem::path corpus = std::filesystem::path(source) / ".." / "shared" / "corpus";
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus beside the repository";
    std::string markdown;
    while (markdown.size() < (std::size_t{3} << 20)) {
        for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
            if (entry.path().extension() != ".md") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            markdown += bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
            markdown += "\n\n";
        }
    }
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
