// word/document.xml: one paragraph or table per block, bookmarks on headings,
// list numbering references and the page setup (US Letter, one-inch margins).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "docx/word_export_state.h"
#include "docx/xml_output.h"
#include "markdown/document_model.h"

namespace wendle {

// Raised when a document's tables would take more markup than Word opens
// (markdown/table_markup.h), before any of them is written.
inline constexpr std::string_view WordTablesTooLarge = "The document's tables are too large to be exported to Word.";

// The whole part as UTF-8. Fills state: heading bookmarks first, then link
// ids and list starts as it writes.
std::string BuildDocumentXml(const Document& blocks, WordExportState& state);

// The same bytes handed to sink piece by piece, never whole in memory.
void WriteDocumentXml(const Document& blocks, WordExportState& state, ByteSink& sink);

// Names the bookmarks of a document's headings in state, from its blocks
// handed over one at a time in order, as the whole part does first.
class HeadingBookmarks {
public:
    explicit HeadingBookmarks(WordExportState& state) : state_(state) {}
    void Add(const Block& block);

private:
    WordExportState& state_;
    int headings_ = 0;
};

// The same bytes from blocks handed over one at a time, for a document that
// is never held whole: every block goes to HeadingBookmarks first, then to
// Add in the same order, and Finish ends the part.
class DocumentXmlWriter {
public:
    DocumentXmlWriter(WordExportState& state, ByteSink& sink);
    ~DocumentXmlWriter();
    DocumentXmlWriter(const DocumentXmlWriter&) = delete;
    DocumentXmlWriter& operator=(const DocumentXmlWriter&) = delete;

    void Add(const Block& block);
    void Finish();

private:
    struct Body;
    std::unique_ptr<Body> body_;
};

}  // namespace wendle
