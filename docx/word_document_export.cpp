#include "docx/document_xml.h"
#include "docx/word_export.h"
#include "docx/word_package.h"
#include "markdown/markdown_parser.h"
#include "markdown/table_markup.h"

namespace wendle {
namespace {

// The first reading: the headings' bookmarks. Tables too large for Word
// are refused here already, before any of the body is written.
class HeadingSink final : public BlockSink {
public:
    explicit HeadingSink(WordExportState& state) : bookmarks_(state) {}
    void Add(Block&& block) override {
        tables_.Count(block);
        bookmarks_.Add(block);
    }
    bool TakesInlinesOf(BlockKind kind) const override { return kind == BlockKind::Heading; }

private:
    HeadingBookmarks bookmarks_;
    TableMarkupBudget tables_{WordTablesTooLarge};
};

// The second: the body, block by block.
class BodySink final : public BlockSink {
public:
    explicit BodySink(DocumentXmlWriter& writer) : writer_(writer) {}
    void Add(Block&& block) override { writer_.Add(block); }

private:
    DocumentXmlWriter& writer_;
};

}  // namespace

void ExportWordDocument(const std::u16string& path, const Document& blocks) {
    ExportWordPackage(path, [&blocks](WordExportState& state, ByteSink& sink) { WriteDocumentXml(blocks, state, sink); });
}

void ExportMarkdownAsWordDocument(const std::u16string& path, std::u16string_view markdown) {
    ExportWordPackage(path, [markdown](WordExportState& state, ByteSink& sink) {
        HeadingSink headings(state);
        ParseMarkdownBlocks(markdown, headings);
        // Every heading is in the state by now, so the body can begin.
        DocumentXmlWriter writer(state, sink);
        BodySink body(writer);
        ParseMarkdownBlocks(markdown, body);
        writer.Finish();
    });
}

}  // namespace wendle
