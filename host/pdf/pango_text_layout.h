// A text layout on Pango (see pango_text_system.h). Its text is laid out
// in pieces of Pango layouts (pango_layout_pieces.cpp) from formatting kept
// as runs of attribute values (pango_layout_attributes.cpp); measuring,
// drawing and freezing walk the pieces' lines (pango_text_layout.cpp).
#pragma once

#include <pango/pango.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/pdf/attribute_runs.h"
#include "host/pdf/frozen_text.h"
#include "host/pdf/glib_handles.h"
#include "host/pdf/pango_text_system.h"
#include "host/pdf/run_drawing.h"
#include "host/pdf/run_records.h"
#include "host/pdf/utf16_offsets.h"
#include "pdf/pdf_page.h"
#include "pdf/text_layout.h"

namespace wendle::host {

// What a run draws besides its glyphs.
struct RunStyle {
    bool underline = false;
    bool strikethrough = false;
    const TextEffect* effect = nullptr;
};

// One Pango layout of a piece: of all its text, of some of its paragraphs,
// or of one line of it.
struct Stretch {
    GObjectPtr<PangoLayout> layout;
    AttrListPtr attributes;
    int base = 0;  // byte offset of its text in the whole text
    int length = 0;
    int top = 0;     // Pango units from the top of the piece
    int height = 0;
};

struct PieceLine {
    PangoLayoutLine* line = nullptr;  // owned by a stretch's layout
    int base = 0;                      // the stretch's byte offset
    int top = 0;                       // Pango units from the top of the piece
    int bottom = 0;
    int baseline = 0;
};

struct Piece {
    int base = 0;  // byte offset of the piece in the whole text
    int length = 0;
    bool stretched = false;  // laid out a line at a time (Restretch)
    std::vector<Stretch> stretches;
    float top = 0;  // y of the piece's first line in the whole layout
    float height = 0;
    std::vector<PieceLine> lines;  // in order, for line metrics and hit tests
};

class PangoTextLayout final : public TextLayout {
public:
    PangoTextLayout(PangoTextSystem& system, PangoContext* context, std::u16string_view text,
                    const TextFormat& format, float maxWidth);
    ~PangoTextLayout() override;
    PangoTextLayout(const PangoTextLayout&) = delete;
    PangoTextLayout& operator=(const PangoTextLayout&) = delete;

    void SetFontWeight(TextRange range, std::int32_t weight) override {
        Change(Attribute::Weight, range, std::clamp(weight, 100, 1000));
    }
    void SetItalic(TextRange range) override { Change(Attribute::Style, range, PANGO_STYLE_ITALIC); }
    void SetStrikethrough(TextRange range) override { Change(Attribute::Strikethrough, range, TRUE); }
    void SetUnderline(TextRange range) override { Change(Attribute::Underline, range, PANGO_UNDERLINE_SINGLE); }
    void SetFontFamily(TextRange range, std::u16string_view family) override;
    void SetDrawingEffect(TextRange range, const TextEffect* effect) override;

    std::vector<LineMetrics> GetLineMetrics() override;
    std::vector<LineMetrics> TakeLineMetrics() override;
    void Draw(const DrawContext& context, TextRenderer& renderer, float originX, float originY) override;
    std::vector<HitTestRect> HitTestTextRange(TextRange range, float originX, float originY) override;
    void Freeze() override { FreezeParts({}); }
    std::vector<std::vector<HitTestRect>> FreezeAfterHitTests(std::span<const TextRange> ranges) override {
        return FreezeParts(ranges);
    }

private:
    // pango_text_layout.cpp: measuring, drawing, hit tests and freezing.
    std::vector<std::vector<HitTestRect>> FreezeParts(std::span<const TextRange> hitTests);
    void RecordStretch(const Stretch& stretch);
    // The metrics of the piece's lines, and where each line starts.
    void AppendLineMetrics(const Piece& piece, std::vector<LineMetrics>& lines,
                           std::vector<std::uint32_t>& starts) const;
    // Each line's length from the starts, which end with the text's end.
    void SetLengths(std::vector<LineMetrics>& lines, std::vector<std::uint32_t>& starts) const;
    // Adds the rectangles of bytes [first, last) that lie in the piece.
    void HitTestPiece(const Piece& piece, int first, int last, float originX, float originY,
                      std::vector<HitTestRect>& rects) const;
    // pango_layout_pieces.cpp: the text in pieces and stretches of Pango
    // layouts, measured.
    // Cuts the text into pieces of at most MaxPieceUnits.
    void CutIntoPieces();
    void AddPiece(std::size_t first, std::size_t end);
    Stretch NewStretch(int base, int length) const;
    void AddParagraphStretches(Piece& piece) const;
    void Restretch(Piece& piece) const;
    bool FitsOneLine(int start, int length) const;
    int EstimateLine(int start, int stop) const;
    // pango_layout_attributes.cpp: the formatting as attribute runs, and
    // the Pango attributes of a stretch.
    // The attributes in the order a run's formatting sets them.
    enum Attribute { Weight, Style, Strikethrough, Family, Underline, Foreground, AttributeKinds };
    // Underline, strikethrough and effects change neither shaping nor line
    // breaks. Pango would walk the whole attribute list of a piece again for
    // every run it lays out to apply them, so they stay out of its list and
    // are applied as the runs are recorded (CollectStyledRuns).
    static bool Drawn(Attribute kind) { return kind == Strikethrough || kind == Underline || kind == Foreground; }
    void Change(Attribute kind, TextRange range, std::int32_t value);
    PangoAttribute* MakeAttribute(Attribute kind, std::int32_t value) const;
    // An attribute that lies in a stretch, in bytes from the stretch's start.
    struct Placed {
        std::uint32_t start;
        std::uint32_t end;
        Attribute kind;
        std::int32_t value;
    };
    // The attributes of the kinds Pango applies (drawn false) or that the
    // drawing applies (drawn true) that meet bytes [from, to) of the text, cut
    // to the stretch, in order of start and by kind within a start.
    std::vector<Placed> PlaceAttributes(const Stretch& stretch, bool drawn, std::uint32_t from,
                                        std::uint32_t to) const;
    void InsertAttributes(PangoAttrList* list, const std::vector<Placed>& placed) const;
    void SetAttributes(Stretch& stretch) const;
    std::vector<Placed> PlacedIn(const Stretch& stretch) const;
    void SetAttributes(Stretch& stretch, const std::vector<Placed>& placed) const;
    bool SurelyOneLine(const Stretch& stretch) const;
    const std::vector<Piece>& Pieces();
    std::string StretchKey(const Stretch& stretch, const std::vector<Placed>& placed) const;
    // Gives a piece its attributes and Pango layouts (again).
    void PreparePiece(Piece& piece) const;
    // Lists the lines of a piece placed at top, and sets its height.
    void MeasurePiece(Piece& piece, float top) const;
    void CollectStyledRuns(RunStore& store, const Stretch& stretch, const PangoLayoutRun& run,
                           const PangoRectangle& logical) const;
    // Records one run, or one part of a run, with the given look.
    void Record(RunStore& store, const Stretch& stretch, const PangoLayoutRun& run, int x, int runWidth,
                const RunStyle& style) const;
    RecordedText Recorded() const { return RecordedText{text_, effects_}; }
    const TextEffect* EffectOf(std::int32_t value) const { return Recorded().EffectOf(value); }
    RunStyle StyleOf(const PangoItem& item) const;

    PangoTextSystem& system_;
    PangoContext* context_;
    const PangoFontDescription* description_ = nullptr;  // the format's, owned by the system
    PangoTabArray* tabs_ = nullptr;                      // owned by the system
    PangoAlignment alignment_ = PANGO_ALIGN_LEFT;
    int width_ = 0;
    int size_ = 0;  // Pango units
    std::u16string text_;
    Utf16Offsets offsets_;
    std::vector<Piece> pieces_;
    std::array<AttributeRuns, AttributeKinds> attributes_;
    std::vector<std::string> families_;  // the values of Family attributes
    bool attributesChanged_ = true;
    bool measured_ = false;  // piece tops and heights are up to date
    // Effects travel through Pango as foreground colours whose red channel is
    // the effect's position in this list plus one.
    std::vector<const TextEffect*> effects_;

    bool frozen_ = false;
    FrozenText frozenText_;
};

}  // namespace wendle::host
