/*
 * Turns a block's runs into measured, frozen layouts that the builder draws in bands across pages.
 * MakeTextLayout does the work for each text: FormatsOf splits the runs into ranges, the cache is
 * asked, and on a miss a new layout is formatted, frozen, measured and cached. Prepare picks sizes
 * and widths by block kind and calls it for the text and the marker or, through MakeRow, for the
 * cells. Ranges count text units from the start of the first run, so formats, links and hit tests
 * share one numbering.
 */
#include "pdf/layout_maker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>

#include "markdown/document_style.h"
#include "markdown/link_spans.h"
#include "pdf/block_geometry.h"
#include "pdf/pdf_page.h"

namespace wendle {
namespace {

constexpr std::u16string_view BodyFamily = u"Segoe UI";
constexpr std::u16string_view CodeFamily = u"Consolas";
constexpr float MinLayoutWidth = 18;
constexpr float MaxLayoutHeight = 1'000'000;

// Font weights and the tab stops of a layout (every so many ems).
constexpr std::int32_t RegularWeight = 400;
constexpr std::int32_t HeadingWeight = 600;
constexpr std::int32_t BoldWeight = 700;
constexpr float TabStopEms = 2;
// An empty layout still takes one line of this many ems.
constexpr float EmptyLineEms = 1.2f;

TextAlignment AlignmentOf(ColumnAlign alignment) {
    switch (alignment) {
    case ColumnAlign::Center: return TextAlignment::Center;
    case ColumnAlign::Right: return TextAlignment::Trailing;
    case ColumnAlign::Left: break;
    }
    return TextAlignment::Leading;
}

// b continues a on the same line, left to right.
bool Touches(const HitTestRect& a, const HitTestRect& b) {
    // Rounding may part two neighbours slightly: with a ending at 15, b may start at 15.005 but
    // not at 15.02.
    constexpr float Slack = 0.01f;
    return a.top == b.top && a.height == b.height && b.left >= a.left &&
           std::abs(b.left - (a.left + a.width)) <= Slack;
}

// The formatting of each run that has text, and the link ranges: the runs
// of a span written as one link make one range, hit-tested as one link.
std::vector<RunFormat> FormatsOf(const InlineRuns& runs, std::vector<LinkRange>& links) {
    std::vector<RunFormat> formats;
    formats.reserve(runs.size());
    std::uint32_t start = 0;
    constexpr std::size_t NoRange = static_cast<std::size_t>(-1);
    LinkSpan span;
    std::size_t spanRange = NoRange;  // the span's entry in links, once made
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const InlineRun& run = runs[i];
        // Checked before empty runs are skipped: a span may begin with one, and passing it by
        // would leave i beyond span.end, so no later span would be found.
        if (i == span.end) {
            span = FindLinkSpan(runs, i);
            spanRange = NoRange;
        }
        const auto length = static_cast<std::uint32_t>(run.text.size());
        if (length == 0) continue;
        const TextRange range{start, length};
        formats.push_back(RunFormat{range, run.style, !run.link.empty()});
        if (!run.link.empty()) {
            if (span.oneLink && spanRange != NoRange) {
                // Stretches the first range to this run's end: a range at 4 of 2 units and a run
                // at 6 of 3 give 6 + 3 - 4 = 5.
                links[spanRange].range.length = start + length - links[spanRange].range.start;
                links[spanRange].joined = true;
            } else {
                links.push_back(LinkRange{range, run.link, false});
                if (span.oneLink) spanRange = links.size() - 1;
            }
        }
        start += length;
    }
    return formats;
}

// Hit-test rectangles move with the origin, so they are found once at (0, 0)
// and shifted for each band.
// rects holds the rectangles of each link's range.
std::shared_ptr<const LinkHits> FindLinkHits(const std::vector<std::vector<HitTestRect>>& rects,
                                             const std::vector<LinkRange>& links) {
    auto found = std::make_shared<LinkHits>();
    LinkHits& hits = *found;
    for (std::size_t i = 0; i < links.size() && i < rects.size(); ++i) {
        // Marks where this link's rectangles begin, so that none is joined to a rectangle of the
        // link before it.
        const std::size_t first = hits.hits.size();
        for (const HitTestRect& rect : rects[i]) {
            if (links[i].joined && hits.hits.size() > first && Touches(hits.hits.back().rect, rect)) {
                HitTestRect& last = hits.hits.back().rect;
                // Reaches from the old left edge to the new right one: 10 to 15 joined with 15 to
                // 22 gives a width of 12.
                last.width = rect.left + rect.width - last.left;
                continue;
            }
            hits.hits.push_back(LinkHit{rect, i});
        }
    }
    hits.byTop.resize(hits.hits.size());
    std::iota(hits.byTop.begin(), hits.byTop.end(), std::size_t{0});
    // DrawLayout finds a band's links by binary search over byTop, which needs the tops in
    // ascending order.
    std::stable_sort(hits.byTop.begin(), hits.byTop.end(), [&](std::size_t a, std::size_t b) {
        return hits.hits[a].rect.top < hits.hits[b].rect.top;
    });
    return found;
}

// Freezes the layout (hit-testing its links as it freezes, so that a long
// text is laid out a part at a time) and measures it.
void Measure(TextLayout& layout, float size, BlockLayout& result) {
    if (result.links.empty()) {
        layout.Freeze();
    } else {
        std::vector<TextRange> ranges;
        ranges.reserve(result.links.size());
        for (const LinkRange& link : result.links) ranges.push_back(link.range);
        result.linkHits = FindLinkHits(layout.FreezeAfterHitTests(ranges), result.links);
    }
    result.lines = layout.TakeLineMetrics();
    // LayoutTextBlock reads the first line unchecked, so there must be one; at size 10 the added
    // line is 12 high.
    if (result.lines.empty()) result.lines.push_back(LineMetrics{0, EmptyLineEms * size, size});
    for (const LineMetrics& line : result.lines) result.height += line.height;
}

}  // namespace

// Holds references, so the text system and both effects must outlive the maker.
LayoutMaker::LayoutMaker(TextSystem& system, const TextEffect& linkEffect, const TextEffect& codeEffect)
    : system_(system), linkEffect_(linkEffect), codeEffect_(codeEffect) {}

BlockLayout LayoutMaker::MakeTextLayout(const InlineRuns& runs, float size, float width, bool bold,
                                        ColumnAlign alignment) {
    BlockLayout result;
    // Filled before the lookup, since the link ranges are part of the key; on a hit the targets
    // are still this call's own, as the key leaves them out.
    const std::vector<RunFormat> formats = FormatsOf(runs, result.links);
    // The raised width goes into the key too, so widths of 5 and 12 both become 18 and can share
    // an entry.
    const LayoutShape shape{size, std::max(width, MinLayoutWidth), bold, alignment};
    const std::u16string text = PlainText(runs);
    if (cache_.Find(text, shape, formats, result)) return result;

    TextFormat format;
    format.family = BodyFamily;
    format.weight = bold ? HeadingWeight : RegularWeight;
    format.size = size;
    format.alignment = AlignmentOf(alignment);
    format.incrementalTabStop = TabStopEms * size;
    result.layout = system_.CreateTextLayout(text, format, shape.width, MaxLayoutHeight);
    // Must precede Measure, as bold and code fonts can change the line heights it takes and the
    // places of the links.
    ApplyFormats(*result.layout, formats);
    // Frozen, a layout keeps only what drawing needs, and may be drawn on
    // another thread than its system's.
    Measure(*result.layout, size, result);
    cache_.Add(result);
    return result;
}

void LayoutMaker::ApplyFormats(TextLayout& layout, const std::vector<RunFormat>& formats) const {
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
}

// Gives one layout for each column, as LayoutTable indexes the cells by column: in a table of 3, a
// row of 2 cells gets an empty third, and a fourth cell is dropped. Row 0 is the header and is set
// bold. r must be below the row count.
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
        // Leaving rows empty makes LayoutTable build each row as it draws it, so a huge table's
        // layouts are not all held at once.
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
            // The marker gets the gap between the two indents, so its layout ends where the text
            // begins, unless the gap is under 18 and MakeTextLayout widens it.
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

}  // namespace wendle
