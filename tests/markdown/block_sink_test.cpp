// ParseMarkdownBlocks against ParseMarkdown: the same blocks one at a time;
// for a sink that takes them, a long text's runs in pieces that put together
// make the block's runs; for a sink that takes the inlines of headings only,
// the same blocks with every other block's inlines empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markdown/markdown_parser.h"
#include "tests/markdown/model_text.h"
#include "tests/support/test_files.h"
#include "text/document_text.h"

namespace wendle {
namespace {

// Puts each block, and the pieces of its runs, back together; notes what a
// piece must not do.
class CollectingSink final : public BlockSink {
public:
    explicit CollectingSink(bool takesPieces, bool headingsOnly = false)
        : takesPieces_(takesPieces), headingsOnly_(headingsOnly) {}

    void Add(Block&& block) override {
        if (!pending_.empty()) {
            EXPECT_TRUE(SameButRuns(header_, block)) << test::Describe(block);
            if (!block.inlines.empty()) CheckCut(pending_.back(), block.inlines.front());
            pending_.insert(pending_.end(), block.inlines.begin(), block.inlines.end());
            block.inlines = std::move(pending_);
            pending_.clear();
        }
        blocks.push_back(std::move(block));
    }

    bool TakesLeadingRuns() const override { return takesPieces_; }
    bool TakesInlinesOf(BlockKind kind) const override { return !headingsOnly_ || kind == BlockKind::Heading; }

    void LeadingRuns(const Block& block, InlineRuns&& runs) override {
        EXPECT_TRUE(takesPieces_);
        EXPECT_TRUE(block.inlines.empty());
        EXPECT_FALSE(runs.empty());
        if (pending_.empty()) {
            header_ = block;
        } else {
            EXPECT_TRUE(SameButRuns(header_, block));
            CheckCut(pending_.back(), runs.front());
        }
        pending_.insert(pending_.end(), runs.begin(), runs.end());
        ++pieces;
    }

    Document blocks;
    int pieces = 0;

private:
    static bool SameButRuns(Block a, const Block& b) {
        a.inlines = b.inlines;
        return a == b;
    }

    // The runs either side of a cut are neither one link's nor mergeable.
    static void CheckCut(const InlineRun& before, const InlineRun& after) {
        EXPECT_FALSE(!before.link.empty() && before.link == after.link) << test::Utf8(before.link);
        EXPECT_FALSE(before.style == after.style && before.link == after.link);
    }

    bool takesPieces_;
    bool headingsOnly_;
    Block header_;
    InlineRuns pending_;
};

void ExpectSameBlocks(std::u16string_view text, bool takesPieces) {
    const Document whole = ParseMarkdown(text);
    CollectingSink sink(takesPieces);
    ParseMarkdownBlocks(text, sink);
    ASSERT_EQ(test::Describe(sink.blocks), test::Describe(whole));
    ASSERT_TRUE(sink.blocks == whole);

    Document headingsOnly = whole;
    for (Block& block : headingsOnly) {
        if (block.kind != BlockKind::Heading) block.inlines.clear();
    }
    CollectingSink headingSink(takesPieces, true);
    ParseMarkdownBlocks(text, headingSink);
    ASSERT_EQ(test::Describe(headingSink.blocks), test::Describe(headingsOnly));
    ASSERT_TRUE(headingSink.blocks == headingsOnly);
}

std::u16string Repeated(std::u16string_view piece, std::size_t times) {
    std::u16string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(BlockSink, SameBlocksAsTheWholeDocument) {
    const std::u16string cases[] = {
        u"",
        u"\n\n  \n",
        u"no line feed at the end",
        u"[x] and [y][]\n\n[x]: /early\n\n> [y]: /quoted \"title\"\n",
        u"```\n[z]: /not-a-definition\n```\n[z]\n\n[z]: /late\n",
        u"> ```\n> code\nlazy\n[w]: /w\n\n[w]",
        u"a | b\n-|:-:\n1 | [x]\n2\n\n[x]: /table\n| c |\n|---|\n",
        u"Title\n===\nsub\n---\n# atx #\n***\n",
        u"- one\n  more\n  - two\n3. three\n4) four\n- [x] done\n  [d]: /not\n",
        u"    indented\n    code\n\n\tmore\n\npara\n    continued\n",
        u"line one\r\nline two  \r\nthree\\\r\n\r\n[r]\r\n\r\n[r]: /crlf\r",
        u">> deep\n> shallow\nlazy\n\n- x\n> q\n- y",
        u"| a |\n|---|\n| last row |",
        u"[only]: /definitions\n[and]: /more\n",
    };
    for (const std::u16string& text : cases) {
        for (const bool pieces : {false, true}) {
            ExpectSameBlocks(text, pieces);
            if (HasFatalFailure()) FAIL() << "input: " << test::Utf8(text);
        }
    }
}

// Texts of many runs come in pieces; every shape of them puts back together
// to the same runs, and one link over many runs is never cut.
TEST(BlockSink, LongTextsComeInPieces) {
    struct Case {
        std::u16string text;
        bool cut;  // pieces are expected
    };
    const Case cases[] = {
        {Repeated(u"[ab](http://x) *c* ", 20000), true},
        {u"# " + Repeated(u"*a* **b** `c` ~~d~~ ", 5000), true},
        {u"- " + Repeated(u"[r] *a*\n  ", 9000) + u"\n\n[r]: /ref\n", true},
        {Repeated(u"*a* **b** `c` ~~d~~\n", 6000), true},
        {u"[" + Repeated(u"*a* b ", 20000) + u"](http://one)", false},
        {Repeated(u"[*a* b **c** d](http://same) ", 8000), true},
        {Repeated(u"plain words only ", 30000), false},
    };
    for (const Case& c : cases) {
        const Document whole = ParseMarkdown(c.text);
        CollectingSink sink(true);
        ParseMarkdownBlocks(c.text, sink);
        ASSERT_TRUE(sink.blocks == whole) << test::Utf8(c.text.substr(0, 40));
        EXPECT_EQ(sink.pieces > 0, c.cut) << test::Utf8(c.text.substr(0, 40));
    }
}

TEST(BlockSink, CorpusGivesTheSameBlocks) {
    const std::vector<testing::CorpusDocument> documents = testing::CorpusDocuments();
    if (documents.empty()) GTEST_SKIP() << testing::NoCorpusMessage();
    for (const testing::CorpusDocument& document : documents) {
        for (const bool pieces : {false, true}) {
            ExpectSameBlocks(DecodeDocumentBytes(document.bytes).text, pieces);
            if (HasFatalFailure()) FAIL() << document.name;
        }
    }
}

}  // namespace
}  // namespace wendle
