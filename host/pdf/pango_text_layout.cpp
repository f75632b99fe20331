/*
 * Measures, draws, hit-tests and freezes formatted text that is split into pieces, each a stack of
 * Pango layouts. While the layout is live, Pieces() prepares the pieces after a formatting change
 * and places them one below the other, and metrics, drawing and hit tests walk the lines it
 * returns. Freezing walks the same pieces once, turns them into records and gives the Pango
 * layouts back; from then on drawing replays the records and hit tests return no rectangles. Live
 * drawing and freezing both pass runs through CollectStyledRuns, so underline, strikethrough and
 * effects are worked out in one place.
 */
#include "host/pdf/pango_text_layout.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

#include "host/pdf/pango_units.h"
#include "host/pdf/run_collector.h"

namespace wendle::host {

// The text is copied, so the caller's view need not outlive the layout. The system is held by
// reference and used again in the destructor, so it must outlive this object.
PangoTextLayout::PangoTextLayout(PangoTextSystem& system, PangoContext* context,
                                 std::u16string_view text, const TextFormat& format, float maxWidth)
    : system_(system), context_(context), text_(text), offsets_(text) {
    description_ = system.DescriptionOf(format);
    switch (format.alignment) {
    case TextAlignment::Center: alignment_ = PANGO_ALIGN_CENTER; break;
    case TextAlignment::Trailing: alignment_ = PANGO_ALIGN_RIGHT; break;
    case TextAlignment::Leading: alignment_ = PANGO_ALIGN_LEFT; break;
    }
    // Without a positive tab stop tabs_ stays null, which makes Pango use its default tabs.
    if (format.incrementalTabStop > 0) tabs_ = system.TabsOf(PangoUnits(format.incrementalTabStop));
    width_ = PangoUnits(maxWidth);
    size_ = PangoUnits(format.size);

    // This comes last because it already creates Pango layouts through NewStretch, which reads the
    // description, alignment, tabs and width set above.
    CutIntoPieces();
}

PangoTextLayout::~PangoTextLayout() {
    for (Piece& piece : pieces_) {
        // Stretches that share a layout each hold their own reference, so each hands one back. A
        // frozen layout has no pieces left, and the loop does nothing.
        for (Stretch& stretch : piece.stretches) system_.Recycle(std::move(stretch.layout));
    }
}

// Brings the pieces up to date on demand. The returned lines point into the stretches' Pango
// layouts, so they are good only until the pieces are next prepared or frozen.
const std::vector<Piece>& PangoTextLayout::Pieces() {
    bool changed = false;
    if (attributesChanged_) {
        for (Piece& piece : pieces_) PreparePiece(piece);
        // Cleared after the whole loop, so an exception while preparing leaves the flag set and
        // the next call prepares the pieces again.
        attributesChanged_ = false;
        changed = true;
    }
    // Preparing can replace the Pango layouts, which leaves the old line pointers stale, so the
    // lines must be listed again even if they were measured before.
    if (changed || !measured_) {
        measured_ = true;
        float top = 0;
        for (Piece& piece : pieces_) {
            MeasurePiece(piece, top);
            // Pieces of heights 100 and 40 get tops 0 and 100, and a third would start at 140.
            top += piece.height;
        }
    }
    return pieces_;
}

// Replaces the live layouts with records, after answering the given hit tests with the origin at
// 0, 0. The result has one entry per range, in the same order; on a layout that is already frozen
// the entries are empty.
std::vector<std::vector<HitTestRect>> PangoTextLayout::FreezeParts(std::span<const TextRange> hitTests) {
    std::vector<std::vector<HitTestRect>> rects(hitTests.size());
    if (frozen_) return rects;
    std::vector<std::pair<int, int>> hitBytes;  // [first, last) of each range
    for (const TextRange& range : hitTests) {
        hitBytes.emplace_back(static_cast<int>(offsets_.ByteOf(range.start)),
                              static_cast<int>(offsets_.ByteOf(range.start + range.length)));
    }
    // A layout that was measured keeps its Pango layouts; one that was not
    // is laid out and recorded a piece at a time, each piece's layouts
    // given back before the next is made.
    const bool laidOut = !attributesChanged_ && measured_;
    std::vector<std::uint32_t> starts;  // of the lines, code units
    // Every line feed ends a line, so there are at least this many: a text
    // of millions of short lines is then recorded without growing its
    // arrays by copies.
    const auto lineFeeds = static_cast<std::size_t>(std::count(text_.begin(), text_.end(), u'\n'));
    // For "a\nb" there is one line feed, two lines and three starts, since SetLengths adds the end
    // of the text as a last start.
    starts.reserve(lineFeeds + 2);
    frozenText_.metrics.reserve(lineFeeds + 1);
    frozenText_.lines.reserve(lineFeeds + 1);
    float top = 0;
    for (Piece& piece : pieces_) {
        if (!laidOut) {
            PreparePiece(piece);
            MeasurePiece(piece, top);
        }
        // Taken from the piece rather than added up, so it holds both for a piece measured just
        // now and for one placed earlier by Pieces().
        top = piece.top + piece.height;
        for (std::size_t i = 0; i < hitBytes.size(); ++i)
            HitTestPiece(piece, hitBytes[i].first, hitBytes[i].second, 0, 0, rects[i]);
        // Hit tests, metrics and records all read the Pango lines, so they must be done before the
        // layouts are recycled below.
        AppendLineMetrics(piece, frozenText_.metrics, starts);
        for (const Stretch& stretch : piece.stretches) RecordStretch(stretch);
        // The last field is where the piece's stretches end in the common list: pieces of 3 and 2
        // stretches store 3 and 5.
        frozenText_.pieces.push_back(
            FrozenText::Piece{piece.top, piece.height, static_cast<std::uint32_t>(frozenText_.stretches.size())});
        // The lines point into the layouts, so they go first. Assigning a new vector also gives up
        // the storage, which clear() would keep.
        piece.lines = std::vector<PieceLine>();
        for (Stretch& stretch : piece.stretches) system_.Recycle(std::move(stretch.layout));
        piece.stretches = std::vector<Stretch>();
    }
    SetLengths(frozenText_.metrics, starts);
    frozenText_.Compact();
    // What only live layouts need is dropped here, after the last line start was converted with
    // offsets_. The text and effects_ stay, because Recorded() passes them to the frozen drawing.
    pieces_ = std::vector<Piece>();
    offsets_ = Utf16Offsets(std::u16string_view());
    attributes_ = std::array<AttributeRuns, AttributeKinds>();
    families_ = std::vector<std::string>();
    frozen_ = true;
    return rects;
}

// On a frozen layout this moves the stored metrics out, so a later call finds none; a live layout
// computes them afresh.
std::vector<LineMetrics> PangoTextLayout::TakeLineMetrics() {
    if (frozen_) return std::move(frozenText_.metrics);
    return GetLineMetrics();
}

std::vector<LineMetrics> PangoTextLayout::GetLineMetrics() {
    if (frozen_) return frozenText_.metrics;
    std::vector<LineMetrics> lines;
    std::vector<std::uint32_t> starts;
    for (const Piece& piece : Pieces()) AppendLineMetrics(piece, lines, starts);
    SetLengths(lines, starts);
    return lines;
}

void PangoTextLayout::AppendLineMetrics(const Piece& piece, std::vector<LineMetrics>& lines,
                                        std::vector<std::uint32_t>& starts) const {
    for (const PieceLine& line : piece.lines) {
        // The length is left at 0 because it depends on where the next line starts, which may be
        // in another piece; SetLengths fills it in.
        lines.push_back(LineMetrics{0, Points(line.bottom - line.top), Points(line.baseline - line.top)});
        // Pango counts start_index from the start of the stretch's own text: with base 100 and
        // start_index 20 the line starts at byte 120, which is then turned into code units.
        starts.push_back(offsets_.UnitOf(static_cast<std::uint32_t>(line.base + line.line->start_index)));
    }
}

void PangoTextLayout::SetLengths(std::vector<LineMetrics>& lines, std::vector<std::uint32_t>& starts) const {
    starts.push_back(static_cast<std::uint32_t>(text_.size()));
    // A line runs up to the start of the next, so it includes its line break, even one dropped at
    // a cut. "ab\ncd" has starts 0, 3 and 5, giving lengths 3 and 2.
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i].length = starts[i + 1] - starts[i];
}

// Appends the records of the stretch's lines and runs to the frozen text.
void PangoTextLayout::RecordStretch(const Stretch& stretch) {
    FrozenText::Stretch frozen;
    frozen.top = stretch.top;
    frozen.height = stretch.height;
    // Read before any run is added, so it marks where this stretch's records begin.
    frozen.start = frozenText_.runs.End();
    LayoutIterPtr iter(pango_layout_get_iter(stretch.layout.get()));
    if (!iter) throw std::runtime_error("Could not render PDF text");
    do {
        const int baseline = pango_layout_iter_get_baseline(iter.get()) + stretch.top;
        // Pango's iterator gives a null run at the end of each line. Stopping there keeps runs
        // with their own line; going on with next_run would enter the next one.
        while (const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter.get())) {
            PangoRectangle logical{};
            pango_layout_iter_get_run_extents(iter.get(), nullptr, &logical);
            CollectStyledRuns(frozenText_.runs, stretch, *run, logical);
            if (!pango_layout_iter_next_run(iter.get())) break;
        }
        // Stored even for a line without runs. Lines that record 2, 0 and 3 runs store the ends 2,
        // 2 and 5.
        frozenText_.lines.push_back(FrozenText::Line{baseline, static_cast<std::uint32_t>(frozenText_.runs.runs.size())});
    } while (pango_layout_iter_next_line(iter.get()));
    frozen.lineEnd = static_cast<std::uint32_t>(frozenText_.lines.size());
    frozenText_.stretches.push_back(frozen);
}

void PangoTextLayout::Draw(const DrawContext& context, TextRenderer& renderer, float originX,
                           float originY) {
    if (frozen_) {
        frozenText_.Draw(context, renderer, Recorded(), originX, originY);
        return;
    }
    RunStore& store = system_.Runs();
    // A run whose baseline lies outside the band draws nothing, so long
    // layouts drawn page by page skip those runs (and whole pieces) here.
    for (const Piece& piece : Pieces()) {
        const float pieceTop = originY + piece.top;
        if (pieceTop + piece.height < context.top || pieceTop >= context.bottom) continue;
        for (const Stretch& stretch : piece.stretches) {
            // Stretches are stacked downwards, so the ones after this lie below the band too.
            if (pieceTop + Points(stretch.top) >= context.bottom) break;
            if (pieceTop + Points(stretch.top + stretch.height) < context.top) continue;
            LayoutIterPtr iter(pango_layout_get_iter(stretch.layout.get()));
            if (!iter) throw std::runtime_error("Could not render PDF text");
            // Lines outside the band are passed over whole.
            do {
                const int baseline = pango_layout_iter_get_baseline(iter.get()) + stretch.top;
                const float baselineY = pieceTop + Points(baseline);
                // The band includes its top and excludes its bottom: with bands 0 to 800 and 800
                // to 1600, a baseline at 800 is drawn in the second alone.
                if (baselineY >= context.bottom) break;
                // In a do-while loop, continue still evaluates the condition, so this moves on to
                // the next line.
                if (baselineY < context.top) continue;
                while (const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter.get())) {
                    PangoRectangle logical{};
                    pango_layout_iter_get_run_extents(iter.get(), nullptr, &logical);
                    // The store is shared scratch space, and the loop below draws all it holds;
                    // without clearing, earlier runs would be drawn again.
                    store.ClearRuns();
                    CollectStyledRuns(store, stretch, *run, logical);
                    RunCursor at;
                    for (const DrawnRun& drawn : store.runs)
                        DrawRecordedRun(context, renderer, Recorded(), originX, pieceTop, baseline, store, drawn, at);
                    if (!pango_layout_iter_next_run(iter.get())) break;
                }
            } while (pango_layout_iter_next_line(iter.get()));
        }
    }
}

// The drawn attributes of a part of a run, as Pango attaches them: the
// last of each kind wins.
RunStyle PangoTextLayout::StyleOf(const PangoItem& item) const {
    RunStyle style;
    for (GSList* node = item.analysis.extra_attrs; node != nullptr; node = node->next) {
        const auto* attribute = static_cast<const PangoAttribute*>(node->data);
        switch (attribute->klass->type) {
        case PANGO_ATTR_UNDERLINE:
            style.underline = reinterpret_cast<const PangoAttrInt*>(attribute)->value != PANGO_UNDERLINE_NONE;
            break;
        case PANGO_ATTR_STRIKETHROUGH:
            style.strikethrough = reinterpret_cast<const PangoAttrInt*>(attribute)->value != 0;
            break;
        case PANGO_ATTR_FOREGROUND:
            // The red channel carries the effect's number, so the other channels are not read.
            style.effect = EffectOf(reinterpret_cast<const PangoAttrColor*>(attribute)->color.red);
            break;
        default: break;
        }
    }
    return style;
}

// A run takes the drawn attributes that cover it. Where one starts or ends
// inside the run, the run is split between clusters as Pango splits runs at
// its attribute list's ranges, by Pango's own function, on a copy.
void PangoTextLayout::CollectStyledRuns(RunStore& store, const Stretch& stretch, const PangoLayoutRun& run,
                                        const PangoRectangle& logical) const {
    const auto start = static_cast<std::uint32_t>(stretch.base + run.item->offset);
    const auto end = start + static_cast<std::uint32_t>(run.item->length);
    RunStyle style;
    bool split = false;
    for (Attribute kind : {Strikethrough, Underline, Foreground}) {
        const std::vector<AttributeRun>& runs = attributes_[kind].Runs();
        // Finds the first attribute run that ends after the start of the text run; this relies on
        // the attribute runs being in text order without overlap.
        const auto first = std::partition_point(runs.begin(), runs.end(),
                                                [&](const AttributeRun& r) { return r.end <= start; });
        if (first == runs.end()) continue;
        const bool covered = first->start <= start;
        // For a text run of bytes 10 to 20, an underline over 5 to 15 or 12 to 30 splits it, one
        // over 5 to 20 covers it whole, and one over 25 to 30 does not touch it.
        split = split || (covered ? first->end : first->start) < end;
        if (!covered) continue;
        if (kind == Strikethrough) style.strikethrough = first->value != 0;
        if (kind == Underline) style.underline = first->value != PANGO_UNDERLINE_NONE;
        if (kind == Foreground) style.effect = EffectOf(first->value);
    }
    if (!split) {
        Record(store, stretch, run, logical.x, logical.width, style);
        return;
    }

    // The drawn attributes that meet the run, cut to the stretch and in the
    // order SetAttributes would list them.
    AttrListPtr list(pango_attr_list_new());
    if (!list) throw std::runtime_error("Could not render PDF text");
    InsertAttributes(list.get(), PlaceAttributes(stretch, true, start, end));
    // The run belongs to a layout that may be drawn again or shared by other stretches, so it must
    // not be changed. The split takes ownership of the copy, which is then freed with the parts.
    PangoGlyphItem* copy = pango_glyph_item_copy(const_cast<PangoLayoutRun*>(&run));
    if (copy == nullptr) throw std::runtime_error("Could not render PDF text");
    // The parts come in visual order, as the runs of a line do.
    GSList* parts = pango_glyph_item_apply_attrs(copy, offsets_.Utf8().data() + stretch.base, list.get());
    const std::unique_ptr<GSList, void (*)(GSList*)> ownedParts(parts, [](GSList* l) {
        g_slist_free_full(l, [](gpointer part) { pango_glyph_item_free(static_cast<PangoGlyphItem*>(part)); });
    });
    int x = logical.x;
    for (GSList* node = parts; node != nullptr; node = node->next) {
        const auto& part = *static_cast<const PangoGlyphItem*>(node->data);
        const int width = pango_glyph_string_get_width(part.glyphs);
        Record(store, stretch, part, x, width, StyleOf(*part.item));
        // Parts lie side by side from the run's left edge: widths 300 and 200 from x 1000 give
        // parts at 1000 and 1300.
        x += width;
    }
}

void PangoTextLayout::Record(RunStore& store, const Stretch& stretch, const PangoLayoutRun& run, int x, int runWidth,
                             const RunStyle& style) const {
    if (run.item->analysis.font == nullptr || run.glyphs->num_glyphs <= 0) return;
    const FontInfo& font = system_.InfoOf(run.item->analysis.font);
    RunSource source;
    // The run is borrowed for this call: a split part is freed when CollectStyledRuns returns,
    // before Draw reads the store.
    source.run = &run;
    source.firstByte = static_cast<std::uint32_t>(stretch.base + run.item->offset);
    source.x = x;
    source.width = runWidth;
    source.fontKey = &font;
    source.font = &font.drawn;
    source.underline = style.underline;
    source.strikethrough = style.strikethrough;
    if (style.effect != nullptr) {
        const auto found = std::find(effects_.begin(), effects_.end(), style.effect);
        // Counted from one, like the red channel: the effect at index 2 is stored as 3.
        source.effect = static_cast<std::uint16_t>(found - effects_.begin() + 1);
    }
    CollectRun(store, system_.Scratch(), offsets_, source);
}

std::vector<HitTestRect> PangoTextLayout::HitTestTextRange(TextRange range, float originX,
                                                           float originY) {
    std::vector<HitTestRect> rects;
    if (frozen_) return rects;
    const auto first = static_cast<int>(offsets_.ByteOf(range.start));
    const auto last = static_cast<int>(offsets_.ByteOf(range.start + range.length));
    // An empty range returns before Pieces() is called, so it causes no layout work.
    if (first >= last) return rects;
    for (const Piece& piece : Pieces()) HitTestPiece(piece, first, last, originX, originY, rects);
    return rects;
}

void PangoTextLayout::HitTestPiece(const Piece& piece, int first, int last, float originX, float originY,
                                   std::vector<HitTestRect>& rects) const {
    if (first >= last || last <= piece.base || first >= piece.base + piece.length) return;
    // Lines are in text order: start at the first one that reaches the range.
    auto line = std::partition_point(piece.lines.begin(), piece.lines.end(), [&](const PieceLine& l) {
        return l.base + l.line->start_index + l.line->length <= first;
    });
    for (; line != piece.lines.end() && line->base + line->line->start_index < last; ++line) {
        const int lineStart = line->base + line->line->start_index;
        // Pango stretches a range that passes either end of the line out to the layout's edge, so
        // the range is cut to the line first. With base 100, a line over bytes 120 to 150 and a
        // range of 110 to 135, start is 20 and end is 35.
        const int start = std::max(first, lineStart) - line->base;
        const int end = std::min(last, lineStart + line->line->length) - line->base;
        // Nothing is left for an empty line, or where the range meets just a line break.
        if (start >= end) continue;
        int* ranges = nullptr;
        int rangeCount = 0;
        // Returns pairs of left and right x in an array the caller must free. Text of mixed
        // direction can give several pairs for one line, hence several rectangles.
        pango_layout_line_get_x_ranges(line->line, start, end, &ranges, &rangeCount);
        const std::unique_ptr<int, GFree> ownedRanges(ranges);
        for (int i = 0; i < rangeCount; ++i) {
            const float x0 = Points(ranges[2 * i]);
            const float x1 = Points(ranges[2 * i + 1]);
            rects.push_back(HitTestRect{originX + x0, originY + piece.top + Points(line->top), x1 - x0,
                                        Points(line->bottom - line->top)});
        }
    }
}

}  // namespace wendle::host
