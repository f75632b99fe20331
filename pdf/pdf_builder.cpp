#include "pdf/pdf_builder.h"

#include <algorithm>
#include <utility>

#include "markdown/document_style.h"
#include "pdf/block_geometry.h"
#include "pdf/layout_workers.h"

namespace wendle {
namespace {

// Band edges sit a little above the line boundaries so that a baseline or a
// hit-test top that lands exactly on a boundary falls into the right band.
constexpr float BandSlack = 0.03f;

// Text blocks. Lengths in points.
constexpr float HeadingKeepWithNext = 22;
constexpr float CodePanelPadding = 3;  // panel above the first line and below the last
constexpr float CodeBottomRoom = 5;
constexpr float QuoteBarOffset = 8;
constexpr float QuoteBarWidth = 1.7f;

constexpr float RuleSpace = 16;
constexpr float RuleOffset = 6;
constexpr float RuleThickness = 0.7f;

constexpr float TableSpaceAfter = 8;
constexpr float MaxRowBand = 672;
// Lets a line that fills the rest of the page exactly still fit there.
constexpr float RowFitTolerance = 0.01f;

// Layout threads take queued blocks in batches of so many blocks or text
// units, whichever comes first, so that handing them over costs little per
// block. The drawing waits for the oldest batch when more text than this (or
// more than two batches a thread) waits to be drawn, which keeps the
// layouts made ahead within a few megabytes.
constexpr std::size_t MaxBatchBlocks = 256;
constexpr std::size_t MaxBatchUnits = 8192;
constexpr std::size_t MaxPendingUnits = 262144;
// Batches a thread has made that may wait to be drawn while it makes more.
constexpr std::size_t MaxHeldBatches = 2;
// Threads beyond this many gain little: the drawing thread is the bottleneck.
constexpr std::size_t MaxLayoutThreads = 8;

}  // namespace

LayoutThreads DefaultLayoutThreads() {
    const std::size_t systems = ConcurrentTextSystems();
    return LayoutThreads{std::min(systems > 0 ? systems - 1 : 0, MaxLayoutThreads), {}};
}

PdfBuilder::PdfBuilder() : PdfBuilder(DefaultLayoutThreads()) {}

PdfBuilder::PdfBuilder(LayoutThreads threads)
    : PdfBuilder(threads.makeSystem ? threads.makeSystem() : CreateTextSystem()) {
    threads_ = threads.count;
    makeSystem_ = std::move(threads.makeSystem);
}

PdfBuilder::PdfBuilder(std::unique_ptr<TextSystem> system) : textSystem(std::move(system)) {
    pages.emplace_back();
}

PdfBuilder::~PdfBuilder() = default;

void PdfBuilder::NewPage() {
    FinishPage();
    // The next page draws into the same buffer, so only one page's text is
    // ever held outside the store.
    std::string buffer = std::move(pages.back().content);
    buffer.clear();
    pages.emplace_back();
    pages.back().content = std::move(buffer);
    cursorY = ContentTop;
}

void PdfBuilder::FinishPage() {
    Page& page = pages.back();
    if (page.stored) return;
    page.stored = contents.Append(page.content);
    page.content.clear();
}

std::string PdfBuilder::PageContent(std::size_t page) const {
    const Page& p = pages.at(page);
    return p.stored ? contents.Unpacked(*p.stored) : p.content;
}

void PdfBuilder::DrawLayout(const BlockLayout& layout, float x, float y, float startY, float height) {
    const float top = y - BandSlack;
    const float bottom = y + height - BandSlack;
    const float originY = y - startY;
    const DrawContext context{&CurrentPage(), top, bottom};
    layout.layout->Draw(context, renderer, x, originY);

    if (layout.links.empty()) return;
    const LinkHits& hits = *layout.linkHits;
    // The rectangles whose top lies in the band, in the order recorded.
    auto pageTop = [&](std::size_t hit) { return hits.hits[hit].rect.top + originY; };
    const auto first = std::partition_point(hits.byTop.begin(), hits.byTop.end(),
                                            [&](std::size_t hit) { return pageTop(hit) < top; });
    const auto last = std::partition_point(first, hits.byTop.end(),
                                           [&](std::size_t hit) { return pageTop(hit) < bottom; });
    std::vector<std::size_t> band(first, last);
    std::sort(band.begin(), band.end());
    for (std::size_t hit : band) {
        const HitTestRect& rect = hits.hits[hit].rect;
        if (!(rect.width > 0)) continue;
        CurrentPage().links.push_back(LinkRect{rect.left + x, rect.top + originY, rect.width, rect.height,
                                               layout.links[hits.hits[hit].link].target});
    }
}

void PdfBuilder::PlaceBlock(const Block& block, BlockLayouts* prepared) {
    const float x = BlockLeft(block);
    const float width = ContentRight - x;
    switch (block.kind) {
    case BlockKind::Table:
        LayoutTable(block, x, width, prepared);
        cursorY += TableSpaceAfter;
        return;
    case BlockKind::ThematicBreak:
        if (cursorY > ContentTop && cursorY + RuleSpace > ContentBottom) NewPage();
        AddRect(CurrentPage(), x, cursorY + RuleOffset, width, RuleThickness, RuleColour, false);
        cursorY += RuleSpace;
        return;
    case BlockKind::Paragraph:
    case BlockKind::Heading:
    case BlockKind::CodeBlock:
    case BlockKind::ListItem:
        LayoutTextBlock(block, x, width, prepared);
        return;
    }
}

void PdfBuilder::LayoutTextBlock(const Block& block, float x, float w, BlockLayouts* prepared) {
    const TextBlockStyle style = StyleOf(block);
    const bool code = block.kind == BlockKind::CodeBlock;
    const bool heading = block.kind == BlockKind::Heading;
    float textIndent = code ? CodeTextInset : 0.0f;
    float depthIndent = 0;
    if (block.kind == BlockKind::ListItem) {
        const ListColumns columns = ListColumnsOf(block, w);
        depthIndent = columns.depthIndent;
        textIndent = columns.textIndent;
    }
    BlockLayouts made;
    if (prepared == nullptr) made = maker_.Prepare(block);
    const BlockLayouts& layouts = prepared != nullptr ? *prepared : made;
    const BlockLayout& marker = layouts.marker;
    const BlockLayout& layout = layouts.text;
    const std::vector<LineMetrics>& lines = layout.lines;

    // Keep a heading with what follows it, and never start a block with
    // less than its first line left on the page.
    const float needed = heading ? layout.height + HeadingKeepWithNext
                                 : (code ? 2 * CodePanelPadding : 0.0f) + lines.front().height;
    if (cursorY > ContentTop && cursorY + style.spaceBefore + needed > ContentBottom) NewPage();
    cursorY += style.spaceBefore;

    if (marker.layout) DrawLayout(marker, x + depthIndent, cursorY, 0, marker.height);
    if (heading) {
        std::u16string slug = HeadingSlug(block.inlines);
        if (!slug.empty()) anchors.emplace(std::move(slug), Anchor{pages.size() - 1, cursorY});
    }

    const float room = code ? CodeBottomRoom : 0;
    float offset = 0;
    std::size_t i = 0;
    while (i < lines.size()) {
        if (cursorY > ContentTop && cursorY + room + lines[i].height > ContentBottom) NewPage();
        float chunk = lines[i].height;
        std::size_t j = i + 1;
        while (j < lines.size() && cursorY + chunk + room + lines[j].height < ContentBottom) {
            chunk += lines[j].height;
            ++j;
        }
        if (block.quoteDepth > 0)
            AddRect(CurrentPage(), x - QuoteBarOffset, cursorY, QuoteBarWidth, chunk, RuleColour, false);
        if (code) {
            AddRect(CurrentPage(), x, cursorY - CodePanelPadding, w, chunk + 2 * CodePanelPadding,
                    PanelColour, false);
        }
        DrawLayout(layout, x + textIndent, cursorY, offset, chunk);
        cursorY += chunk;
        offset += chunk;
        i = j;
        if (i < lines.size()) NewPage();
    }
    cursorY += style.spaceAfter;
}

void PdfBuilder::LayoutTable(const Block& block, float x, float width) {
    LayoutTable(block, x, width, nullptr);
}

void PdfBuilder::LayoutTable(const Block& block, float x, float width, BlockLayouts* prepared) {
    const std::size_t columns = block.columnAligns.size();
    if (columns == 0) return;
    const TableColumns table = TableColumnsOf(block, width);
    const float columnWidth = table.columnWidth;
    const bool whole = prepared != nullptr && prepared->rows.size() == block.rows.size();

    for (std::size_t r = 0; r < block.rows.size(); ++r) {
        const bool header = r == 0;
        std::vector<BlockLayout> made;
        if (!whole) made = maker_.MakeRow(block, r, table.cellWidth, table.size);
        const std::vector<BlockLayout>& cells = whole ? prepared->rows[r] : made;
        float rowHeight = 0;
        for (const BlockLayout& cell : cells) rowHeight = std::max(rowHeight, cell.height);
        if (cursorY > ContentTop) {
            rowHeight += 2 * CellPadding;
            if (std::min(rowHeight, MaxRowBand) + cursorY > ContentBottom) NewPage();
        }

        std::vector<std::size_t> nextLine(columns, 0);
        std::vector<float> drawn(columns, 0);
        std::vector<float> taken(columns, 0);
        for (;;) {
            float band = 0;
            for (std::size_t i = 0; i < columns; ++i) {
                const std::vector<LineMetrics>& lines = cells[i].lines;
                taken[i] = 0;
                while (nextLine[i] < lines.size() &&
                       ContentBottom - cursorY - 2 * CellPadding + RowFitTolerance >=
                           taken[i] + lines[nextLine[i]].height) {
                    taken[i] += lines[nextLine[i]].height;
                    ++nextLine[i];
                }
                band = std::max(band, taken[i]);
            }
            // A line too tall even for an empty page is placed anyway rather
            // than pushed from page to page for ever.
            if (band <= 0 && cursorY <= ContentTop) {
                for (std::size_t i = 0; i < columns; ++i) {
                    if (nextLine[i] >= cells[i].lines.size()) continue;
                    taken[i] = cells[i].lines[nextLine[i]].height;
                    ++nextLine[i];
                    band = std::max(band, taken[i]);
                }
            }
            if (band > 0) {
                for (std::size_t i = 0; i < columns; ++i) {
                    const float columnX = x + static_cast<float>(i) * columnWidth;
                    if (header)
                        AddRect(CurrentPage(), columnX, cursorY, columnWidth, band + 2 * CellPadding,
                                PanelColour, false);
                    AddRect(CurrentPage(), columnX, cursorY, columnWidth, band + 2 * CellPadding,
                            RuleColour, true);
                    if (taken[i] > 0) {
                        DrawLayout(cells[i], columnX + CellPadding, cursorY + CellPadding, drawn[i],
                                   taken[i]);
                        drawn[i] += taken[i];
                    }
                }
                cursorY += band + 2 * CellPadding;
            }
            bool done = true;
            for (std::size_t i = 0; i < columns; ++i)
                done = done && nextLine[i] >= cells[i].lines.size();
            if (done) break;
            NewPage();
        }
    }
}

void PdfBuilder::LayoutBlock(const Block& block) {
    Flush();
    PlaceBlock(block, nullptr);
}

void PdfBuilder::QueueBlock(Block&& block) {
    if (threads_ == 0) {
        PlaceBlock(block, nullptr);
        return;
    }
    Enqueue(std::move(block), nullptr);
}

void PdfBuilder::QueueBlock(const Block& block) {
    if (threads_ == 0) {
        PlaceBlock(block, nullptr);
        return;
    }
    Enqueue(Block{}, &block);
}

void PdfBuilder::Enqueue(Block&& owned, const Block* outside) {
    if (!open_) {
        open_ = std::make_unique<BlockBatch>();
        open_->blocks.reserve(MaxBatchBlocks);
    }
    QueuedBlock& queued = open_->blocks.emplace_back();
    queued.owned = std::move(owned);
    queued.outside = outside;
    open_->units += TextUnits(queued.Get());
    if (open_->blocks.size() >= MaxBatchBlocks || open_->units >= MaxBatchUnits) Submit();
}

void PdfBuilder::Submit() {
    std::unique_ptr<BlockBatch> batch = std::move(open_);
    if (!workers_) {
        // Frozen layouts (MakeTextLayout) share nothing with their system
        // where systems may work at once: a thread then goes on laying out
        // while its last batches are drawn.
        const std::size_t maxHeld = ConcurrentTextSystems() > 1 ? MaxHeldBatches : 1;
        workers_ = std::make_unique<LayoutWorkers>(threads_, maxHeld, makeSystem_, linkEffect, codeEffect);
        if (workers_->Count() == 0) threads_ = 0;
    }
    if (threads_ == 0) {
        for (QueuedBlock& block : batch->blocks) PlaceBlock(block.Get(), nullptr);
        return;
    }
    pendingUnits_ += batch->units;
    workers_->Submit(std::move(batch));
    // Whatever is ready is drawn; past the window's bounds the drawing waits
    // for the oldest batch, so that layouts made ahead stay few.
    while (workers_->Front(false) != nullptr) PlaceFront(false);
    while (workers_->Pending() > 2 * workers_->Count() || pendingUnits_ > MaxPendingUnits) PlaceFront(true);
}

void PdfBuilder::PlaceFront(bool wait) {
    BlockBatch* batch = workers_->Front(wait);
    if (batch == nullptr) return;
    if (batch->error) std::rethrow_exception(batch->error);
    for (QueuedBlock& block : batch->blocks) PlaceBlock(block.Get(), &block.layouts);
    pendingUnits_ -= batch->units;
    workers_->ReleaseFront();
}

void PdfBuilder::Flush() {
    if (open_ && !open_->blocks.empty()) {
        if (!workers_) {
            // A document of one batch is laid out here: threads would only
            // wait for one another.
            std::unique_ptr<BlockBatch> batch = std::move(open_);
            for (QueuedBlock& block : batch->blocks) PlaceBlock(block.Get(), nullptr);
        } else {
            Submit();
        }
    }
    open_.reset();
    if (!workers_) return;
    while (workers_->Pending() > 0) PlaceFront(true);
}

std::size_t PdfBuilder::LayoutThreadsStarted() const {
    return workers_ ? workers_->Count() : 0;
}

BlockLayout PdfBuilder::MakeTextLayout(const InlineRuns& runs, float size, float width, bool bold,
                                       ColumnAlign alignment) {
    return maker_.MakeTextLayout(runs, size, width, bold, alignment);
}

}  // namespace wendle
