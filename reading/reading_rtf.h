// The Reading view's Rich Text: the whole document as printable-ASCII RTF.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "markdown/document_model.h"
#include "markdown/markdown_parser.h"

namespace wendle {

// Raised when a document's tables would take more markup than the Reading
// view can show (markdown/table_markup.h), before any of them is written.
inline constexpr std::string_view RtfTablesTooLarge = "The document's tables are too large to be shown.";

std::string BuildReadingRtf(const Document& blocks);

// The same bytes, handed to emit in pieces of about a mebibyte as they are
// written, so that a large document's RTF is never held whole.
void StreamReadingRtf(const Document& blocks, const std::function<void(std::string_view)>& emit);

// The same bytes written block by block as a parser hands the blocks over
// (ParseMarkdownBlocks), each dropped once written, so that neither the
// document nor its RTF is ever held whole. Finish writes the end.
class ReadingRtfStream final : public BlockSink {
public:
    explicit ReadingRtfStream(std::function<void(std::string_view)> emit);
    ReadingRtfStream(const ReadingRtfStream&) = delete;
    ReadingRtfStream& operator=(const ReadingRtfStream&) = delete;
    ~ReadingRtfStream() override;

    void Add(Block&& block) override;
    bool TakesLeadingRuns() const override { return true; }
    void LeadingRuns(const Block& block, InlineRuns&& runs) override;
    void Add(const Block& block);
    void Finish();

private:
    struct State;
    void EmitFull();

    std::function<void(std::string_view)> emit_;
    std::unique_ptr<State> state_;
};

// The RTF of a Markdown text, parsed and written as it goes.
void StreamMarkdownAsReadingRtf(std::u16string_view markdown, const std::function<void(std::string_view)>& emit);

}  // namespace wendle
