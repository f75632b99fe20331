// Blocks laid out ahead on layout threads make the file that blocks laid out
// where they are drawn make, byte for byte; an error on a thread reaches the
// caller.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "markdown/markdown_parser.h"
#include "pdf/pdf_export.h"
#include "tests/pdf/fake_text_system.h"
#include "tests/support/test_files.h"
#include "text/document_text.h"

namespace wendle {
namespace {

// Every kind of block, many batches of them: headings with links to them
// from before and after, web links, nested and numbered lists and tasks,
// quotes, code, tables (one too large to be laid out whole ahead), and
// paragraphs longer than a page.
std::u16string Mixed() {
    std::u16string text;
    auto number = [](int i) {
        const std::string digits = std::to_string(i);
        return std::u16string(digits.begin(), digits.end());
    };
    for (int i = 0; i < 40; ++i) {
        const std::u16string n = number(i);
        text += u"# Section " + n + u"\n\nSee [the next](#section-" + number(i + 1) + u") and [the first](#section-0), "
                u"or [a site](https://example.com/" + n + u") and *em* **strong** `code` ~~gone~~.\n\n";
        for (int j = 0; j < 60; ++j) text += u"p" + number(i * 60 + j) + u"\n\n";
        text += u"- one\n  - nested [link](#section-3)\n    1. first\n    2. second\n- [x] done\n- [ ] open\n\n"
                u"> quoted text\n> > deeper\n\n```\ncode line\n\tand a tab\n```\n\n---\n\n"
                u"| a | b | c |\n|:-|:-:|-:|\n| x | [y](#section-1) | z |\n| long cell text that wraps | 2 | 3 |\n\n";
        if (i % 10 == 0) {
            for (int w = 0; w < 3000; ++w) text += u"word" + number(w % 97) + u" ";
            text += u"\n\n";
        }
    }
    text += u"| big | table |\n|-|-|\n";
    for (int r = 0; r < 2500; ++r) text += u"| row " + number(r) + u" with some text | and more cell text here |\n";
    text += u"\nThe end.\n";
    return text;
}

std::string Render(const Document& blocks, LayoutThreads threads, bool moved = false) {
    const std::size_t count = threads.count;
    PdfBuilder builder(std::move(threads));
    for (const Block& block : blocks) {
        if (moved) builder.QueueBlock(Block(block));
        else builder.QueueBlock(block);
    }
    std::string file = BuildPdf(builder);
    EXPECT_EQ(builder.LayoutThreadsStarted(), count);
    return file;
}

TEST(LayoutThreads, TheFileIsTheSameWithAndWithoutThem) {
    static const testing::FakeFace face;
    const TextSystemFactory fake = [] { return std::make_unique<testing::FakeTextSystem>(face); };
    const TextSystemFactory host;  // CreateTextSystem
    const Document mixed = ParseMarkdown(Mixed());
    const Document corpus = ParseMarkdown(DecodeDocumentBytes(testing::JoinedCorpus()).text);
    struct Case {
        const char* name;
        const Document& blocks;
        const TextSystemFactory& makeSystem;
    };
    for (const Case& c : {Case{"mixed, fake layout", mixed, fake}, Case{"mixed", mixed, host},
                          Case{"corpus", corpus, host}}) {
        // Where the engine's systems do not share their faces, a builder
        // never starts threads with them.
        if (!c.makeSystem && ConcurrentTextSystems() < 2) continue;
        if (c.blocks.empty()) continue;  // no corpus
        const std::string alone = Render(c.blocks, LayoutThreads{0, c.makeSystem});
        EXPECT_TRUE(Render(c.blocks, LayoutThreads{3, c.makeSystem}) == alone) << c.name;
        EXPECT_TRUE(Render(c.blocks, LayoutThreads{2, c.makeSystem}, true) == alone) << c.name << ", moved in";
    }
    if (corpus.empty()) GTEST_SKIP() << testing::NoCorpusMessage() << "; the other cases ran";
}

// Raises the layout engine's error for one text.
class FailingSystem final : public TextSystem {
public:
    std::unique_ptr<TextLayout> CreateTextLayout(std::u16string_view text, const TextFormat& format,
                                                 float maxWidth, float maxHeight) override {
        if (text == u"fail") throw std::runtime_error("Could not lay out PDF text");
        return fake_.CreateTextLayout(text, format, maxWidth, maxHeight);
    }

private:
    testing::FakeTextSystem fake_;
};

TEST(LayoutThreads, AnErrorOnAThreadReachesTheCaller) {
    // In the first batch, in a later one, in the last block (drawn by the
    // final flush), and in a document too short to start the threads.
    struct Case {
        int blocks;
        int failing;
    };
    for (const Case c : {Case{3000, 5}, Case{3000, 1700}, Case{3000, 2999}, Case{10, 4}}) {
        Document blocks;
        for (int i = 0; i < c.blocks; ++i) {
            Block block;
            block.inlines.push_back(InlineRun{i == c.failing ? u"fail" : u"p", 0, {}});
            blocks.push_back(std::move(block));
        }
        PdfBuilder builder(LayoutThreads{3, [] { return std::make_unique<FailingSystem>(); }});
        try {
            for (const Block& block : blocks) builder.QueueBlock(block);
            BuildPdf(builder);
            ADD_FAILURE() << "no error for block " << c.failing;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Could not lay out PDF text") << c.failing;
        }
    }
}

}  // namespace
}  // namespace wendle
