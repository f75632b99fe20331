#include "host/pdf/pango_text_layout.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "host/pdf/pango_units.h"

namespace wendle::host {
namespace {

// Pango keeps widths in int units of 1/1024 point, so a paragraph whose
// unbroken width passes 2^31 units (some 300,000 characters of body text)
// overflows and no longer wraps. Text is therefore laid out in pieces of at
// most this many code units, cut at a space or line break where one is near,
// and the pieces are stacked; only a paragraph that long sees the extra
// line end at a cut.
constexpr std::size_t MaxPieceUnits = 16384;
// Pango rescans an unbreakable word for every line it breaks out of it, so
// text with no space near the cut goes in much smaller pieces.
constexpr std::size_t MaxUnbrokenPieceUnits = 2048;
// A piece that is one word of letters and digits is laid out a line at a
// time instead (Restretch), each line a layout of its own text. Such a word
// breaks only between characters, and Pango ends a line at the longest
// start of what is left whose width fits (one character at least); the
// widths depend only on the characters measured, so the line found is the
// one the whole piece has, without Pango shaping the rest of the word again
// for every line and every break it tries.
constexpr int MinStretchedBytes = 1024;
// Pango lays each paragraph of a layout out in time that grows with the
// whole layout's text, so a piece of many short lines costs per line as much
// as the piece is long. A piece is therefore laid out as stretches of at
// most this many paragraphs, each a layout of its own, stacked: lines
// separated by a line break are laid out alone by Pango anyway.
constexpr std::size_t MaxStretchParagraphs = 32;

}  // namespace

void PangoTextLayout::CutIntoPieces() {
    const std::u16string_view text = text_;
    std::size_t first = 0;
    while (text.size() - first > MaxPieceUnits) {
        std::size_t cut = first + MaxUnbrokenPieceUnits;
        std::size_t next = cut;
        for (std::size_t i = first + MaxPieceUnits; i > first + MaxPieceUnits / 2; --i) {
            if (text[i - 1] == u' ') {
                cut = next = i;  // the space stays at the end of the first piece
                break;
            }
            if (text[i - 1] == u'\n') {
                cut = i - 1;  // the line break belongs to neither piece
                next = i;
                break;
            }
        }
        if (cut == next && text[cut] >= 0xDC00 && text[cut] <= 0xDFFF) cut = next = cut - 1;
        AddPiece(first, cut);
        first = next;
    }
    AddPiece(first, text.size());
}

void PangoTextLayout::AddPiece(std::size_t first, std::size_t end) {
    Piece piece;
    piece.base = static_cast<int>(offsets_.ByteOf(static_cast<std::uint32_t>(first)));
    piece.length = static_cast<int>(offsets_.ByteOf(static_cast<std::uint32_t>(end))) - piece.base;
    const std::u16string_view text = std::u16string_view(text_).substr(first, end - first);
    auto alphanumeric = [](char16_t c) { return (c >= u'0' && c <= u'9') || ((c | 0x20) >= u'a' && (c | 0x20) <= u'z'); };
    piece.stretched = piece.length > MinStretchedBytes && std::all_of(text.begin(), text.end(), alphanumeric) &&
                      std::any_of(text.begin(), text.end(), [](char16_t c) { return (c | 0x20) >= u'a' && (c | 0x20) <= u'z'; });
    if (!piece.stretched) AddParagraphStretches(piece);
    pieces_.push_back(std::move(piece));
}

// A layout of length bytes of the text from base, without attributes.
Stretch PangoTextLayout::NewStretch(int base, int length) const {
    Stretch stretch;
    stretch.layout = system_.TakeLayout();
    PangoLayout* layout = stretch.layout.get();
    pango_layout_set_font_description(layout, description_);
    pango_layout_set_alignment(layout, alignment_);
    pango_layout_set_tabs(layout, tabs_);
    // A paragraph that starts with right-to-left text keeps the left-to-right
    // base direction and alignment, as the Windows layout does.
    pango_layout_set_auto_dir(layout, FALSE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    // A word broken between letters shows no hyphen that is not in the text,
    // as on Windows.
    pango_layout_set_width(layout, width_);
    stretch.base = base;
    stretch.length = length;
    pango_layout_set_text(layout, offsets_.Utf8().data() + base, length);
    return stretch;
}

// Gives a piece its stretches of at most MaxStretchParagraphs paragraphs.
// A cut drops the line break between two stretches, and is made only after
// a paragraph that is not empty: an empty paragraph at the end of a layout
// would take its height from the format rather than from the attributes
// that cover it in the whole text.
void PangoTextLayout::AddParagraphStretches(Piece& piece) const {
    const char* text = offsets_.Utf8().data();
    const int stop = piece.base + piece.length;
    int start = piece.base;
    std::size_t paragraphs = 1;
    for (int i = start; i < stop; ++i) {
        if (text[i] != '\n') continue;
        if (paragraphs >= MaxStretchParagraphs && i > start && text[i - 1] != '\n') {
            piece.stretches.push_back(NewStretch(start, i - start));
            start = i + 1;
            paragraphs = 1;
            continue;
        }
        ++paragraphs;
    }
    piece.stretches.push_back(NewStretch(start, stop - start));
}

// Lays out a stretched piece a line at a time (see MinStretchedBytes). Its
// text is ASCII, so characters and bytes count alike.
void PangoTextLayout::Restretch(Piece& piece) const {
    piece.stretches.clear();
    const int stop = piece.base + piece.length;
    int start = piece.base;
    int top = 0;
    int length = 0;  // of the last line: the first guess for the next
    while (start < stop) {
        if (length == 0) length = EstimateLine(start, stop);
        length = std::clamp(length, 1, stop - start);
        bool shortened = false;
        for (;;) {
            Stretch line = NewStretch(start, length);
            SetAttributes(line);
            pango_layout_set_attributes(line.layout.get(), line.attributes.get());
            if (pango_layout_get_line_count(line.layout.get()) > 1) {
                --length;  // too wide; one character always stays
                shortened = true;
                continue;
            }
            if (!shortened && start + length < stop && FitsOneLine(start, length + 1)) {
                ++length;
                continue;
            }
            PangoRectangle logical{};
            pango_layout_get_extents(line.layout.get(), nullptr, &logical);
            line.top = top;
            top += logical.height;
            piece.stretches.push_back(std::move(line));
            break;
        }
        start += length;
    }
}

// Whether length bytes from start fit the width, measured on one unbroken line.
bool PangoTextLayout::FitsOneLine(int start, int length) const {
    Stretch probe = NewStretch(start, length);
    SetAttributes(probe);
    pango_layout_set_attributes(probe.layout.get(), probe.attributes.get());
    pango_layout_set_width(probe.layout.get(), -1);
    PangoRectangle logical{};
    pango_layout_get_extents(probe.layout.get(), nullptr, &logical);
    return logical.width <= width_;
}

// About how many bytes from start fill a line, from one unbroken line of a
// little more than that.
int PangoTextLayout::EstimateLine(int start, int stop) const {
    int length = std::min(stop - start, MinStretchedBytes / 2);
    for (;;) {
        Stretch probe = NewStretch(start, length);
        SetAttributes(probe);
        pango_layout_set_attributes(probe.layout.get(), probe.attributes.get());
        pango_layout_set_width(probe.layout.get(), -1);
        PangoLayoutLine* line = pango_layout_get_line_readonly(probe.layout.get(), 0);
        PangoRectangle logical{};
        pango_layout_line_get_extents(line, nullptr, &logical);
        if (logical.width > width_) {
            int index = 0;
            int trailing = 0;
            pango_layout_line_x_to_index(line, width_, &index, &trailing);
            return std::max(index, 1);
        }
        if (length == stop - start) return length;
        length = std::min(stop - start, 2 * length);
    }
}

void PangoTextLayout::PreparePiece(Piece& piece) const {
    if (piece.stretched) {
        Restretch(piece);
        return;
    }
    if (piece.stretches.empty()) AddParagraphStretches(piece);
    // Stretches of the same text and attributes lay out alike, so they share
    // the Pango layout of the first: repeated lines are laid out once.
    std::unordered_map<std::string, PangoLayout*> laidOut;
    for (Stretch& stretch : piece.stretches) {
        const std::vector<Placed> placed = PlacedIn(stretch);
        if (piece.stretches.size() > 1) {
            const auto [found, added] = laidOut.try_emplace(StretchKey(stretch, placed), nullptr);
            if (!added) {
                system_.Recycle(std::move(stretch.layout));
                stretch.layout.reset(PANGO_LAYOUT(g_object_ref(found->second)));
                stretch.attributes.reset();
                continue;
            }
            // Shared when laid out before: its own again before it changes.
            if (Shared(stretch.layout)) stretch.layout = NewStretch(stretch.base, stretch.length).layout;
            found->second = stretch.layout.get();
        }
        SetAttributes(stretch, placed);
        pango_layout_set_attributes(stretch.layout.get(), stretch.attributes.get());
    }
}

// A stretch's text and the attributes Pango applies to it.
std::string PangoTextLayout::StretchKey(const Stretch& stretch, const std::vector<Placed>& placed) const {
    std::string key(offsets_.Utf8().substr(static_cast<std::size_t>(stretch.base),
                                           static_cast<std::size_t>(stretch.length)));
    for (const Placed& p : placed) {
        key += '\0';
        for (std::uint32_t value : {p.start, p.end, static_cast<std::uint32_t>(p.kind), static_cast<std::uint32_t>(p.value)})
            key.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    return key;
}

void PangoTextLayout::MeasurePiece(Piece& piece, float top) const {
    piece.top = top;
    piece.lines.clear();
    for (Stretch& stretch : piece.stretches) {
        // Paragraph stretches are stacked as Pango stacks paragraphs.
        if (!piece.stretched) stretch.top = piece.lines.empty() ? 0 : piece.lines.back().bottom;
        LayoutIterPtr iter(pango_layout_get_iter(stretch.layout.get()));
        if (!iter) throw std::runtime_error("Could not lay out PDF text");
        do {
            PieceLine line;
            line.line = pango_layout_iter_get_line_readonly(iter.get());
            line.base = stretch.base;
            pango_layout_iter_get_line_yrange(iter.get(), &line.top, &line.bottom);
            line.baseline = pango_layout_iter_get_baseline(iter.get()) + stretch.top;
            line.top += stretch.top;
            line.bottom += stretch.top;
            piece.lines.push_back(line);
        } while (pango_layout_iter_next_line(iter.get()));
        stretch.height = piece.lines.back().bottom - stretch.top;
    }
    if (piece.stretched || piece.stretches.size() > 1) {
        piece.height = Points(piece.lines.back().bottom);
    } else {
        PangoRectangle logical{};
        pango_layout_get_extents(piece.stretches.front().layout.get(), nullptr, &logical);
        piece.height = Points(logical.height);
    }
}

}  // namespace wendle::host
