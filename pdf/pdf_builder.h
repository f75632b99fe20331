// The state of one PDF export: the text system, the captured glyphs, the
// pages and the heading positions; and the pagination of the document model
// onto US Letter pages, block by block and line by line.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "markdown/document_model.h"
#include "pdf/block_layout.h"
#include "pdf/glyph_registry.h"
#include "pdf/layout_maker.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_renderer.h"
#include "pdf/text_layout.h"

namespace wendle {

struct Anchor {
    std::size_t pageIndex = 0;
    float y = 0;  // layout y of the top of the heading's text
};

using TextSystemFactory = std::function<std::unique_ptr<TextSystem>()>;

// How many threads lay out upcoming blocks for a builder; 0 lays out every
// block on the thread that draws it.
struct LayoutThreads {
    std::size_t count = 0;
    // Makes the text system of the builder and of each thread: faces it hands
    // out must be shared by the systems. CreateTextSystem when empty.
    TextSystemFactory makeSystem;
};

// The number of threads a builder uses by default: as many as text systems
// may work at once, less the drawing thread, and at most a few.
LayoutThreads DefaultLayoutThreads();

class LayoutWorkers;
struct BlockBatch;

class PdfBuilder {
public:
    PdfBuilder();
    explicit PdfBuilder(LayoutThreads threads);
    explicit PdfBuilder(std::unique_ptr<TextSystem> textSystem);
    PdfBuilder(const PdfBuilder&) = delete;
    PdfBuilder& operator=(const PdfBuilder&) = delete;
    ~PdfBuilder();

    void NewPage();
    // A page's content stream text, drawn on or finished.
    std::string PageContent(std::size_t page) const;
    // Moves the current page's content into the stream store; BuildPdf does
    // it for the last page.
    void FinishPage();

    // runs laid out in one layout, with the block formatting of the runs'
    // styles and links.
    BlockLayout MakeTextLayout(const InlineRuns& runs, float size, float width, bool bold,
                               ColumnAlign alignment);
    // Draws the lines of layout between offsets startY and startY + height so
    // that startY lands at page y; records the link rectangles drawn.
    void DrawLayout(const BlockLayout& layout, float x, float y, float startY, float height);
    // Lays the block out and draws it now, after any queued blocks.
    void LayoutBlock(const Block& block);
    // Queues the block: with layout threads its layouts are made on one of
    // them while the blocks before it are drawn, and it is drawn in order as
    // soon as they are ready, or by Flush at the latest. A block passed by
    // reference must outlive that; a moved one is kept until drawn.
    void QueueBlock(Block&& block);
    void QueueBlock(const Block& block);
    // Draws every queued block. An error laying one out is raised here or by
    // the QueueBlock that drew the blocks before it.
    void Flush();
    void LayoutTable(const Block& block, float x, float width);
    // The layout threads started so far (they start with the second batch).
    std::size_t LayoutThreadsStarted() const;

    Page& CurrentPage() { return pages.back(); }

    std::unique_ptr<TextSystem> textSystem;  // the factory: created first, released last
    TextEffect linkEffect{LinkColour};
    TextEffect codeEffect{CodeColour};
    GlyphRegistry registry;
    PdfTextRenderer renderer{registry};
    std::vector<Page> pages;
    PackedStreams contents;  // the finished pages' content streams
    std::map<std::u16string, Anchor> anchors;
    float cursorY = ContentTop;

private:
    void PlaceBlock(const Block& block, BlockLayouts* prepared);
    void LayoutTextBlock(const Block& block, float x, float width, BlockLayouts* prepared);
    void LayoutTable(const Block& block, float x, float width, BlockLayouts* prepared);
    void Enqueue(Block&& owned, const Block* outside);
    void Submit();
    void PlaceFront(bool wait);

    LayoutMaker maker_{*textSystem, linkEffect, codeEffect};
    std::size_t threads_ = 0;
    TextSystemFactory makeSystem_;
    std::unique_ptr<BlockBatch> open_;       // queued blocks not yet handed to the threads
    std::unique_ptr<LayoutWorkers> workers_;  // started with the second batch
    std::size_t pendingUnits_ = 0;           // text units handed over and not yet drawn
};

}  // namespace wendle
