#include "pdf/pdf_builder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numeric>
#include <utility>

#include "markdown/document_style.h"
#include "markdown/link_spans.h"
#include "pdf/layout_workers.h"

namespace wendle {
namespace {

constexpr std::u16string_view BodyFamily = u"Segoe UI";
constexpr std::u16string_view CodeFamily = u"Consolas";
constexpr float MinLayoutWidth = 18;
constexpr float MaxLayoutHeight = 1'000'000;
// Band edges sit a little above the line boundaries so that a baseline or a
// hit-test top that lands exactly on a boundary falls into the right band.
constexpr float BandSlack = 0.03f;

// Font weights and the tab stops of a layout (every so many ems).
constexpr std::int32_t RegularWeight = 400;
constexpr std::int32_t HeadingWeight = 600;
constexpr std::int32_t BoldWeight = 700;
constexpr float TabStopEms = 2;
// An empty layout still takes one line of this many ems.
constexpr float EmptyLineEms = 1.2f;

// Text blocks. Lengths in points.
constexpr float CodeSize = 9.75f;
constexpr float HeadingKeepWithNext = 22;
constexpr float CodeTextInset = 8;     // on both sides of the text in the panel
constexpr float CodePanelPadding = 3;  // panel above the first line and below the last
constexpr float CodeBottomRoom = 5;
constexpr std::int32_t MaxListIndentLevels = 10;
constexpr float ListIndentPerLevel = 15;
// A list marker's column: so wide per character of the marker plus a gap,
// and never narrower than the minimum.
constexpr float MarkerWidthPerCharacter = 6;
constexpr float MarkerGap = 9;
constexpr float MinMarkerColumn = 18;
constexpr float QuoteBarOffset = 8;
constexpr float QuoteBarWidth = 1.7f;

constexpr float RuleSpace = 16;
constexpr float RuleOffset = 6;
constexpr float RuleThickness = 0.7f;

// Tables: text of wide tables is smaller.
constexpr float TableSpaceAfter = 8;
constexpr float CellPadding = 5;
constexpr float MaxRowBand = 672;
constexpr float TableTextSize = 10;
constexpr float WideTableTextSize = 8;
constexpr std::size_t MaxColumnsAtTableTextSize = 8;
// Lets a line that fills the rest of the page exactly still fit there.
constexpr float RowFitTolerance = 0.01f;
// A table with more text than this is laid out a row at a time as it is
// drawn, as its layouts made whole would take memory out of proportion.
constexpr std::size_t MaxPreparedTableUnits = 65536;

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

struct TextBlockStyle {
    float size = BodyPointSize;
    bool bold = false;
    float spaceBefore = 0;
    float spaceAfter = 0;
};

constexpr TextBlockStyle ParagraphStyle{BodyPointSize, false, 0, 7};
constexpr TextBlockStyle CodeBlockStyle{CodeSize, false, 6, 10};
constexpr TextBlockStyle ListItemStyle{BodyPointSize, false, 0, 2};
constexpr float HeadingSpaceBefore = 10;
constexpr float HeadingSpaceAfter = 4.5f;

TextBlockStyle StyleOf(const Block& block) {
    switch (block.kind) {
    case BlockKind::Heading: {
        const std::size_t level = static_cast<std::size_t>(std::clamp(block.level, 1, 6)) - 1;
        return {static_cast<float>(HeadingPointSizes[level]), true, HeadingSpaceBefore, HeadingSpaceAfter};
    }
    case BlockKind::CodeBlock: return CodeBlockStyle;
    case BlockKind::ListItem: return ListItemStyle;
    case BlockKind::Paragraph:
    case BlockKind::ThematicBreak:
    case BlockKind::Table: break;
    }
    return ParagraphStyle;
}

// b continues a on the same line, left to right.
bool Touches(const HitTestRect& a, const HitTestRect& b) {
    constexpr float Slack = 0.01f;
    return a.top == b.top && a.height == b.height && b.left >= a.left &&
           std::abs(b.left - (a.left + a.width)) <= Slack;
}

float BlockLeft(const Block& block) {
    const std::int32_t quote = std::clamp(block.quoteDepth, 0, MaxQuoteIndentLevels);
    return ContentLeft + QuoteIndent * static_cast<float>(quote);
}

// Where a list item's marker and text go, in a column of width w.
struct ListColumns {
    std::u16string marker;
    float depthIndent = 0;
    float textIndent = 0;
    float textWidth = 0;
};

ListColumns ListColumnsOf(const Block& block, float w) {
    ListColumns columns;
    columns.marker = ListMarkerText(block);
    columns.depthIndent =
        static_cast<float>(std::clamp(block.listDepth, 0, MaxListIndentLevels)) * ListIndentPerLevel;
    columns.textIndent =
        std::max(MarkerWidthPerCharacter * static_cast<float>(columns.marker.size()) + MarkerGap, MinMarkerColumn) +
        columns.depthIndent;
    columns.textWidth = w - columns.textIndent;
    return columns;
}

struct TableColumns {
    float columnWidth = 0;
    float cellWidth = 0;
    float size = 0;
};

// The table has at least one column.
TableColumns TableColumnsOf(const Block& block, float width) {
    const std::size_t columns = block.columnAligns.size();
    TableColumns table;
    table.columnWidth = width / static_cast<float>(columns);
    table.cellWidth = table.columnWidth - 2 * CellPadding;
    table.size = columns <= MaxColumnsAtTableTextSize ? TableTextSize : WideTableTextSize;
    return table;
}

std::size_t TextUnits(const InlineRuns& runs) {
    std::size_t units = 0;
    for (const InlineRun& run : runs) units += run.text.size();
    return units;
}

std::size_t TextUnits(const Block& block) {
    std::size_t units = TextUnits(block.inlines);
    for (const TableRow& row : block.rows) {
        for (const TableCell& cell : row) units += TextUnits(cell);
    }
    return units;
}

TextAlignment AlignmentOf(ColumnAlign alignment) {
    switch (alignment) {
    case ColumnAlign::Center: return TextAlignment::Center;
    case ColumnAlign::Right: return TextAlignment::Trailing;
    case ColumnAlign::Left: break;
    }
    return TextAlignment::Leading;
}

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

std::string_view PdfBuilder::PageContent(std::size_t page) const {
    const Page& p = pages.at(page);
    return p.stored ? contents.View(*p.stored) : std::string_view(p.content);
}

const LayoutCache::Entry* LayoutCache::Find(const std::u16string& key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
}

void LayoutCache::Add(std::u16string key, Entry entry) {
    // Dropped all at once when full: documents repeat their short texts
    // close together, and the cache never grows past a few megabytes.
    if (entries_.size() >= MaxEntries) entries_.clear();
    entries_.emplace(std::move(key), std::move(entry));
}

namespace {

// A run's formatting as MakeTextLayout applies it.
struct RunFormat {
    TextRange range;
    std::uint32_t style = 0;
    bool link = false;
};

void AppendKeyNumber(std::u16string& key, std::uint32_t value) {
    key += static_cast<char16_t>(value & 0xFFFF);
    key += static_cast<char16_t>(value >> 16);
}

// Everything a layout depends on: the text, the format, the runs'
// formatting and the link ranges.
std::u16string LayoutKey(const std::u16string& text, float size, float width, bool bold, ColumnAlign alignment,
                         const std::vector<RunFormat>& formats, const std::vector<LinkRange>& links) {
    std::u16string key = text;
    key += u'\0';
    AppendKeyNumber(key, std::bit_cast<std::uint32_t>(size));
    AppendKeyNumber(key, std::bit_cast<std::uint32_t>(width));
    AppendKeyNumber(key, (bold ? 1u : 0u) | static_cast<std::uint32_t>(alignment) << 1);
    for (const RunFormat& format : formats) {
        AppendKeyNumber(key, format.range.length);
        AppendKeyNumber(key, format.style | (format.link ? 0x10000u : 0u));
    }
    key += u'\0';
    for (const LinkRange& link : links) {
        AppendKeyNumber(key, link.range.start);
        AppendKeyNumber(key, link.range.length);
        key += link.joined ? u'j' : u's';
    }
    return key;
}

// Hit-test rectangles move with the origin, so they are found once at (0, 0)
// and shifted for each band.
// rects holds the rectangles of each link's range.
std::shared_ptr<const LinkHits> FindLinkHits(const std::vector<std::vector<HitTestRect>>& rects,
                                             const std::vector<LinkRange>& links) {
    auto found = std::make_shared<LinkHits>();
    LinkHits& hits = *found;
    for (std::size_t i = 0; i < links.size() && i < rects.size(); ++i) {
        const std::size_t first = hits.hits.size();
        for (const HitTestRect& rect : rects[i]) {
            if (links[i].joined && hits.hits.size() > first && Touches(hits.hits.back().rect, rect)) {
                HitTestRect& last = hits.hits.back().rect;
                last.width = rect.left + rect.width - last.left;
                continue;
            }
            hits.hits.push_back(LinkHit{rect, i});
        }
    }
    hits.byTop.resize(hits.hits.size());
    std::iota(hits.byTop.begin(), hits.byTop.end(), std::size_t{0});
    std::stable_sort(hits.byTop.begin(), hits.byTop.end(), [&](std::size_t a, std::size_t b) {
        return hits.hits[a].rect.top < hits.hits[b].rect.top;
    });
    return found;
}

}  // namespace

LayoutMaker::LayoutMaker(TextSystem& system, const TextEffect& linkEffect, const TextEffect& codeEffect)
    : system_(system), linkEffect_(linkEffect), codeEffect_(codeEffect) {}

BlockLayout LayoutMaker::MakeTextLayout(const InlineRuns& runs, float size, float width, bool bold,
                                        ColumnAlign alignment) {
    BlockLayout result;
    std::vector<RunFormat> formats;
    formats.reserve(runs.size());
    std::uint32_t start = 0;
    constexpr std::size_t NoRange = static_cast<std::size_t>(-1);
    LinkSpan span;
    std::size_t spanRange = NoRange;  // the span's entry in links, once made
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const InlineRun& run = runs[i];
        if (i == span.end) {
            span = FindLinkSpan(runs, i);
            spanRange = NoRange;
        }
        const auto length = static_cast<std::uint32_t>(run.text.size());
        if (length == 0) continue;
        const TextRange range{start, length};
        formats.push_back(RunFormat{range, run.style, !run.link.empty()});
        if (!run.link.empty()) {
            // The runs of a span make one range, hit-tested as one link.
            if (span.oneLink && spanRange != NoRange) {
                result.links[spanRange].range.length = start + length - result.links[spanRange].range.start;
                result.links[spanRange].joined = true;
            } else {
                result.links.push_back(LinkRange{range, run.link, false});
                if (span.oneLink) spanRange = result.links.size() - 1;
            }
        }
        start += length;
    }

    const float layoutWidth = std::max(width, MinLayoutWidth);
    const std::u16string text = PlainText(runs);
    std::u16string key;
    if (text.size() <= LayoutCache::MaxTextUnits) {
        key = LayoutKey(text, size, layoutWidth, bold, alignment, formats, result.links);
        if (const LayoutCache::Entry* cached = cache_.Find(key)) {
            result.layout = cached->layout;
            result.lines = cached->lines;
            result.height = cached->height;
            result.linkHits = cached->linkHits;
            return result;
        }
    }

    TextFormat format;
    format.family = BodyFamily;
    format.weight = bold ? HeadingWeight : RegularWeight;
    format.size = size;
    format.alignment = AlignmentOf(alignment);
    format.incrementalTabStop = TabStopEms * size;
    result.layout = system_.CreateTextLayout(text, format, layoutWidth, MaxLayoutHeight);
    TextLayout& layout = *result.layout;
    for (const RunFormat& run : formats) {
        const TextRange range = run.range;
        if ((run.style & Bold) != 0) layout.SetFontWeight(range, BoldWeight);
        if ((run.style & Italic) != 0) layout.SetItalic(range);
        if ((run.style & Strike) != 0) layout.SetStrikethrough(range);
        if ((run.style & Code) != 0) {
            layout.SetFontFamily(range, CodeFamily);
            layout.SetDrawingEffect(range, &codeEffect_);
        }
        // After the code settings, so that code inside a link shows as a link.
        if (run.link) {
            layout.SetUnderline(range);
            layout.SetDrawingEffect(range, &linkEffect_);
        }
    }

    // Frozen, a layout keeps only what drawing needs, and may be drawn on
    // another thread than its system's. Frozen before it is measured, a long
    // text is laid out a part at a time; links are hit-tested as it freezes.
    if (result.links.empty()) {
        layout.Freeze();
    } else {
        std::vector<TextRange> ranges;
        ranges.reserve(result.links.size());
        for (const LinkRange& link : result.links) ranges.push_back(link.range);
        result.linkHits = FindLinkHits(layout.FreezeAfterHitTests(ranges), result.links);
    }
    result.lines = layout.GetLineMetrics();
    if (result.lines.empty()) result.lines.push_back(LineMetrics{0, EmptyLineEms * size, size});
    for (const LineMetrics& line : result.lines) result.height += line.height;
    if (!key.empty()) {
        cache_.Add(std::move(key),
                   LayoutCache::Entry{result.layout, result.lines, result.height, result.linkHits});
    }
    return result;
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

std::vector<BlockLayout> LayoutMaker::MakeRow(const Block& block, std::size_t r, float cellWidth, float size) {
    const std::size_t columns = block.columnAligns.size();
    const TableRow& row = block.rows[r];
    const InlineRuns noRuns;
    std::vector<BlockLayout> cells;
    cells.reserve(columns);
    for (std::size_t i = 0; i < columns; ++i) {
        cells.push_back(MakeTextLayout(i < row.size() ? row[i] : noRuns, size, cellWidth, r == 0,
                                       block.columnAligns[i]));
    }
    return cells;
}

BlockLayouts LayoutMaker::Prepare(const Block& block) {
    BlockLayouts layouts;
    const float width = ContentRight - BlockLeft(block);
    switch (block.kind) {
    case BlockKind::Table: {
        if (block.columnAligns.empty() || TextUnits(block) > MaxPreparedTableUnits) break;
        const TableColumns table = TableColumnsOf(block, width);
        layouts.rows.reserve(block.rows.size());
        for (std::size_t r = 0; r < block.rows.size(); ++r)
            layouts.rows.push_back(MakeRow(block, r, table.cellWidth, table.size));
        break;
    }
    case BlockKind::ThematicBreak: break;
    case BlockKind::Paragraph:
    case BlockKind::Heading:
    case BlockKind::CodeBlock:
    case BlockKind::ListItem: {
        const TextBlockStyle style = StyleOf(block);
        const bool code = block.kind == BlockKind::CodeBlock;
        float textWidth = code ? width - 2 * CodeTextInset : width;
        if (block.kind == BlockKind::ListItem) {
            const ListColumns columns = ListColumnsOf(block, width);
            textWidth = columns.textWidth;
            layouts.marker = MakeTextLayout(InlineRuns{InlineRun{columns.marker, 0, {}}}, BodyPointSize,
                                            columns.textIndent - columns.depthIndent, false, ColumnAlign::Left);
        }
        layouts.text = MakeTextLayout(block.inlines, style.size, textWidth,
                                      block.kind == BlockKind::Heading, ColumnAlign::Left);
        break;
    }
    }
    return layouts;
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
