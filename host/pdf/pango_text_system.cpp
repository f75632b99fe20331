// The text-layout interface on Pango: fontconfig picks the faces (a family
// the machine lacks is served by its sans-serif or monospace face, and
// characters a face lacks by fallback faces), Pango itemises, shapes and
// breaks lines, and HarfBuzz gives the outlines and design metrics. Layout
// units are points: the context runs at 72 dpi without hinting, so advances
// scale linearly with the size as they do in the PDF.
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <map>
#include <span>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "host/pdf/allowed_processors.h"
#include "host/pdf/attribute_runs.h"
#include "host/pdf/glib_handles.h"
#include "host/pdf/harfbuzz_face.h"
#include "host/pdf/shared_faces.h"
#include "host/pdf/utf16_offsets.h"
#include "pdf/pdf_page.h"
#include "pdf/text_layout.h"

namespace wendle {
namespace host {
namespace {

constexpr float PangoScale = static_cast<float>(PANGO_SCALE);

float Points(int pangoUnits) { return static_cast<float>(pangoUnits) / PangoScale; }

int PangoUnits(float points) {
    const float units = std::clamp(points * PangoScale, 0.0f, 1.0e9f);
    return static_cast<int>(units);
}

// fontconfig takes the first family of the list that is installed.
std::string FamilyList(std::u16string_view family) {
    std::string name;
    for (char16_t c : family) name += c < 0x80 ? static_cast<char>(c) : '?';
    if (family == u"Consolas") return name + ",monospace";
    return name + ",sans-serif";
}

bool IsEmptyGlyph(PangoGlyph glyph) {
    return glyph == PANGO_GLYPH_EMPTY || glyph == PANGO_GLYPH_INVALID_INPUT;
}

std::uint16_t GlyphIndex(PangoGlyph glyph) {
    // A character no installed face has: the face's .notdef glyph.
    if ((glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) return 0;
    return static_cast<std::uint16_t>(glyph & 0xFFFF);
}

struct ClusterStart {
    int byte;
    std::size_t glyph;  // first kept glyph of the cluster, or count when none
};

// What gathering one run works in, kept between runs so that drawing
// allocates nothing once the buffers have grown.
struct RunScratch {
    std::vector<int> widths;  // of the kept glyphs, Pango units
    std::vector<float> advances;
    std::vector<GlyphOffset> offsets;
    std::vector<ClusterStart> clusters;
    std::vector<std::uint16_t> clusterMap;
};

// What a drawn run takes from its font.
struct RunFont {
    const FontFace* face = nullptr;
    float emSize = 0;
    TextDecoration underline;
    TextDecoration strikethrough;
};

struct FontInfo {
    GObjectPtr<PangoFont> font;  // keeps the pointer key valid
    RunFont drawn;
};

// Drawing goes in two steps: the runs of a line are gathered from Pango
// into plain records (CollectRun), then drawn from them (EmitRun) by
// arithmetic alone. A frozen layout keeps the records of all its text and
// no Pango layout. Positions stay in Pango units and are converted where
// they are drawn, in the same expressions whether frozen or not.
enum RunFlag : std::uint8_t {
    Underlined = 1,
    Struck = 2,
    HasOffsets = 4,      // offsets has one per glyph
    NarrowAdvances = 8,  // each advance is a width in narrow, else in wide
    OwnClusters = 16,    // clusters has one per code unit, else the map is i -> i
    HasLeads = 32,       // leads has a count, then the widths of empty glyphs before the first kept one
};

// What runs share: a text has few of them.
struct RunLook {
    std::uint16_t font = 0;    // in RunStore::fonts
    std::uint16_t effect = 0;  // the effect's mark, 0 for none
    std::uint8_t level = 0;    // bidi
    std::uint8_t flags = 0;    // RunFlag

    friend bool operator==(const RunLook&, const RunLook&) = default;
};

// Text of short styled runs has about one per character.
struct DrawnRun {
    std::int32_t x = 0;  // Pango units from the layout's left
    std::int32_t width = 0;
    std::uint32_t firstUnit = 0;  // of the text it draws
    std::uint16_t units = 0;      // a piece is at most MaxPieceUnits long
    std::uint16_t glyphs = 0;     // kept glyphs; the cluster map counts them in 16 bits too
    std::uint16_t look = 0;       // in RunStore::looks
};
static_assert(sizeof(DrawnRun) == 20);

// Where the records of a run start in each array of a RunStore.
struct RunCursor {
    std::uint32_t run = 0;
    std::uint32_t index = 0;
    std::uint32_t narrow = 0;
    std::uint32_t wide = 0;
    std::uint32_t offset = 0;
    std::uint32_t cluster = 0;
    std::uint32_t lead = 0;
};

struct RunStore {
    std::vector<DrawnRun> runs;
    std::vector<std::uint16_t> indices;
    std::vector<std::uint16_t> narrow;  // advances as Pango units
    std::vector<float> wide;            // advances in points
    std::vector<GlyphOffset> offsets;
    std::vector<std::uint16_t> clusters;
    std::vector<std::int32_t> leads;  // Pango units
    std::vector<RunFont> fonts;
    std::vector<const FontInfo*> fontKeys;  // what each font was gathered from
    std::vector<RunLook> looks;

    RunCursor End() const {
        return RunCursor{static_cast<std::uint32_t>(runs.size()),    static_cast<std::uint32_t>(indices.size()),
                         static_cast<std::uint32_t>(narrow.size()),  static_cast<std::uint32_t>(wide.size()),
                         static_cast<std::uint32_t>(offsets.size()), static_cast<std::uint32_t>(clusters.size()),
                         static_cast<std::uint32_t>(leads.size())};
    }
    // Empties the records, keeping the fonts and the memory.
    void ClearRuns() {
        runs.clear();
        indices.clear();
        narrow.clear();
        wide.clear();
        offsets.clear();
        clusters.clear();
        leads.clear();
    }
    std::uint16_t FontOf(const FontInfo& info) {
        const auto found = std::find(fontKeys.begin(), fontKeys.end(), &info);
        if (found != fontKeys.end()) return static_cast<std::uint16_t>(found - fontKeys.begin());
        fontKeys.push_back(&info);
        fonts.push_back(info.drawn);
        return static_cast<std::uint16_t>(fonts.size() - 1);
    }
    // Raises "Could not render PDF text" past 65536 looks.
    std::uint16_t LookOf(const RunLook& look) {
        for (std::size_t i = looks.size(); i > 0; --i) {
            if (looks[i - 1] == look) return static_cast<std::uint16_t>(i - 1);
        }
        if (looks.size() > 0xFFFF) throw std::runtime_error("Could not render PDF text");
        looks.push_back(look);
        return static_cast<std::uint16_t>(looks.size() - 1);
    }
    void Compact() {
        runs.shrink_to_fit();
        indices.shrink_to_fit();
        narrow.shrink_to_fit();
        wide.shrink_to_fit();
        offsets.shrink_to_fit();
        clusters.shrink_to_fit();
        leads.shrink_to_fit();
        fontKeys = {};
    }
};

// Whether another owner holds the layout too (stretches of the same text).
bool Shared(const GObjectPtr<PangoLayout>& layout) {
    return layout && g_atomic_int_get(&G_OBJECT(layout.get())->ref_count) > 1;
}

class PangoTextSystem final : public TextSystem {
public:
    PangoTextSystem();
    std::unique_ptr<TextLayout> CreateTextLayout(std::u16string_view text, const TextFormat& format,
                                                 float maxWidth, float maxHeight) override;
    const FontInfo& InfoOf(PangoFont* font);
    RunScratch& Scratch() { return scratch_; }
    // The records of the run being drawn by a layout that is not frozen.
    RunStore& Runs() { return runs_; }
    // Layouts of finished texts are kept for new ones: a layout given its
    // text, width and formatting again lays out as a new one does, without
    // the object being made and torn down for every short paragraph.
    GObjectPtr<PangoLayout> TakeLayout();
    void Recycle(GObjectPtr<PangoLayout> layout) noexcept;
    // The font description of a format and the tab stops of a distance,
    // made once for the whole export.
    const PangoFontDescription* DescriptionOf(const TextFormat& format);
    PangoTabArray* TabsOf(int distance);
    // The attribute list of a text with no attributes of its own, shared.
    PangoAttrList* PlainAttributes() const { return plainAttributes_.get(); }

private:
    GObjectPtr<PangoFontMap> fontMap_;
    GObjectPtr<PangoContext> context_;
    std::unordered_map<PangoFont*, FontInfo> fonts_;
    RunScratch scratch_;
    RunStore runs_;
    std::vector<GObjectPtr<PangoLayout>> spareLayouts_;
    std::map<std::tuple<std::u16string, int, int>, FontDescriptionPtr> descriptions_;
    std::map<int, TabArrayPtr> tabs_;
    AttrListPtr plainAttributes_;
};

constexpr std::size_t MaxSpareLayouts = 4096;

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
    void Draw(const DrawContext& context, TextRenderer& renderer, float originX, float originY) override;
    std::vector<HitTestRect> HitTestTextRange(TextRange range, float originX, float originY) override;
    void Freeze() override { FreezeParts({}); }
    std::vector<std::vector<HitTestRect>> FreezeAfterHitTests(std::span<const TextRange> ranges) override {
        return FreezeParts(ranges);
    }

private:
    std::vector<std::vector<HitTestRect>> FreezeParts(std::span<const TextRange> hitTests);
    // Adds the rectangles of bytes [first, last) that lie in the piece.
    void HitTestPiece(const Piece& piece, int first, int last, float originX, float originY,
                      std::vector<HitTestRect>& rects) const;
    void AddPiece(std::size_t first, std::size_t end);
    Stretch NewStretch(int base, int length) const;
    void AddParagraphStretches(Piece& piece) const;
    void Restretch(Piece& piece) const;
    bool FitsOneLine(int start, int length) const;
    int EstimateLine(int start, int stop) const;
    // The attributes in the order a run's formatting sets them.
    enum Attribute { Weight, Style, Strikethrough, Family, Underline, Foreground, AttributeKinds };
    // Underline, strikethrough and effects change neither shaping nor line
    // breaks. Pango would walk the whole attribute list of a piece again for
    // every run it lays out to apply them, so they stay out of its list and
    // are applied as the runs are drawn (DrawStyledRuns).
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
    void CollectRun(RunStore& store, const Stretch& stretch, const PangoLayoutRun& run, int x, int runWidth,
                    const RunStyle& style) const;
    void EmitRun(const DrawContext& context, TextRenderer& renderer, float originX, float originY, int baseline,
                 const RunStore& store, const DrawnRun& run, RunCursor& at) const;
    void DrawFrozen(const DrawContext& context, TextRenderer& renderer, float originX, float originY) const;
    const TextEffect* EffectOf(std::int32_t value) const;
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

    // What a frozen layout keeps: the lines' metrics and the records of
    // their runs, by piece and stretch so that Draw passes over what lies
    // outside the band as it does with Pango's layouts.
    struct FrozenPiece {
        float top = 0;
        float height = 0;
        std::uint32_t stretchEnd = 0;
    };
    struct FrozenStretch {
        int top = 0;
        int height = 0;
        std::uint32_t lineEnd = 0;
        RunCursor start;
    };
    struct FrozenLine {
        int baseline = 0;  // Pango units from the top of the piece
        std::uint32_t runEnd = 0;
    };
    bool frozen_ = false;
    std::vector<LineMetrics> frozenMetrics_;
    std::vector<FrozenPiece> frozenPieces_;
    std::vector<FrozenStretch> frozenStretches_;
    std::vector<FrozenLine> frozenLines_;
    RunStore frozenRuns_;
};

PangoTextSystem::PangoTextSystem()
    : fontMap_(pango_cairo_font_map_new()) {
    if (!fontMap_) throw std::runtime_error("Could not start Windows text layout");
    context_.reset(pango_font_map_create_context(fontMap_.get()));
    if (!context_) throw std::runtime_error("Could not start Windows text layout");
    pango_cairo_context_set_resolution(context_.get(), 72);
    FontOptionsPtr options(cairo_font_options_create());
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_.get(), options.get());
    pango_context_set_round_glyph_positions(context_.get(), FALSE);
    pango_context_set_base_dir(context_.get(), PANGO_DIRECTION_LTR);
    pango_context_set_language(context_.get(), pango_language_from_string("en-us"));
    plainAttributes_.reset(pango_attr_list_new());
    if (!plainAttributes_) throw std::runtime_error("Could not start Windows text layout");
    // A word broken between letters shows no hyphen that is not in the text,
    // as on Windows.
    pango_attr_list_insert(plainAttributes_.get(), pango_attr_insert_hyphens_new(FALSE));
}

const PangoFontDescription* PangoTextSystem::DescriptionOf(const TextFormat& format) {
    const int weight = std::clamp(format.weight, 100, 1000);
    const int size = PangoUnits(format.size);
    FontDescriptionPtr& description = descriptions_[{std::u16string(format.family), weight, size}];
    if (description) return description.get();
    FontDescriptionPtr made(pango_font_description_new());
    if (!made) throw std::runtime_error("Could not load the PDF text format");
    pango_font_description_set_family(made.get(), FamilyList(format.family).c_str());
    pango_font_description_set_weight(made.get(), static_cast<PangoWeight>(weight));
    pango_font_description_set_style(made.get(), PANGO_STYLE_NORMAL);
    pango_font_description_set_stretch(made.get(), PANGO_STRETCH_NORMAL);
    pango_font_description_set_absolute_size(made.get(), size);
    description = std::move(made);
    return description.get();
}

PangoTabArray* PangoTextSystem::TabsOf(int distance) {
    TabArrayPtr& tabs = tabs_[distance];
    if (!tabs) tabs.reset(pango_tab_array_new_with_positions(1, FALSE, PANGO_TAB_LEFT, distance));
    if (!tabs) throw std::runtime_error("Could not load the PDF text format");
    return tabs.get();
}

GObjectPtr<PangoLayout> PangoTextSystem::TakeLayout() {
    if (spareLayouts_.empty()) {
        GObjectPtr<PangoLayout> layout(pango_layout_new(context_.get()));
        if (!layout) throw std::runtime_error("Could not lay out PDF text");
        return layout;
    }
    GObjectPtr<PangoLayout> layout = std::move(spareLayouts_.back());
    spareLayouts_.pop_back();
    return layout;
}

void PangoTextSystem::Recycle(GObjectPtr<PangoLayout> layout) noexcept {
    if (!layout || Shared(layout) || spareLayouts_.size() >= MaxSpareLayouts) return;
    pango_layout_set_attributes(layout.get(), nullptr);
    pango_layout_set_text(layout.get(), "", 0);
    // Throws only when out of memory; the layout is then released instead.
    try {
        spareLayouts_.push_back(std::move(layout));
    } catch (...) {
    }
}

std::unique_ptr<TextLayout> PangoTextSystem::CreateTextLayout(std::u16string_view text,
                                                              const TextFormat& format, float maxWidth,
                                                              float /*maxHeight*/) {
    return std::make_unique<PangoTextLayout>(*this, context_.get(), text, format, maxWidth);
}

const FontInfo& PangoTextSystem::InfoOf(PangoFont* font) {
    if (auto found = fonts_.find(font); found != fonts_.end()) return found->second;

    FontInfo info;
    info.font.reset(PANGO_FONT(g_object_ref(font)));
    RunFont& drawn = info.drawn;
    drawn.face = &SharedFaceOf(font);

    FontDescriptionPtr description(pango_font_describe_with_absolute_size(font));
    drawn.emSize = Points(pango_font_description_get_size(description.get()));
    FontMetricsPtr metrics(pango_font_get_metrics(font, nullptr));
    drawn.underline.thickness = Points(pango_font_metrics_get_underline_thickness(metrics.get()));
    drawn.underline.offset = -Points(pango_font_metrics_get_underline_position(metrics.get()));
    drawn.strikethrough.thickness = Points(pango_font_metrics_get_strikethrough_thickness(metrics.get()));
    drawn.strikethrough.offset = -Points(pango_font_metrics_get_strikethrough_position(metrics.get()));
    return fonts_.emplace(font, std::move(info)).first->second;
}

PangoTextLayout::PangoTextLayout(PangoTextSystem& system, PangoContext* context,
                                 std::u16string_view text, const TextFormat& format, float maxWidth)
    : system_(system), context_(context), text_(text), offsets_(text) {
    description_ = system.DescriptionOf(format);
    switch (format.alignment) {
    case TextAlignment::Center: alignment_ = PANGO_ALIGN_CENTER; break;
    case TextAlignment::Trailing: alignment_ = PANGO_ALIGN_RIGHT; break;
    case TextAlignment::Leading: alignment_ = PANGO_ALIGN_LEFT; break;
    }
    if (format.incrementalTabStop > 0) tabs_ = system.TabsOf(PangoUnits(format.incrementalTabStop));
    width_ = PangoUnits(maxWidth);
    size_ = PangoUnits(format.size);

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

PangoTextLayout::~PangoTextLayout() {
    for (Piece& piece : pieces_) {
        for (Stretch& stretch : piece.stretches) system_.Recycle(std::move(stretch.layout));
    }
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

void PangoTextLayout::Change(Attribute kind, TextRange range, std::int32_t value) {
    if (frozen_) return;
    const std::uint32_t first = offsets_.ByteOf(range.start);
    const std::uint32_t end = offsets_.ByteOf(range.start + range.length);
    attributes_[kind].Change(first, end, value);
    attributesChanged_ = true;
}

void PangoTextLayout::SetFontFamily(TextRange range, std::u16string_view family) {
    if (frozen_) return;
    const std::string list = FamilyList(family);
    auto found = std::find(families_.begin(), families_.end(), list);
    if (found == families_.end()) found = families_.insert(families_.end(), list);
    Change(Attribute::Family, range, static_cast<std::int32_t>(found - families_.begin()));
}

PangoAttribute* PangoTextLayout::MakeAttribute(Attribute kind, std::int32_t value) const {
    switch (kind) {
    case Weight: return pango_attr_weight_new(static_cast<PangoWeight>(value));
    case Style: return pango_attr_style_new(static_cast<PangoStyle>(value));
    case Strikethrough: return pango_attr_strikethrough_new(value != 0);
    case Family: return pango_attr_family_new(families_.at(static_cast<std::size_t>(value)).c_str());
    case Underline: return pango_attr_underline_new(static_cast<PangoUnderline>(value));
    case Foreground: return pango_attr_foreground_new(static_cast<guint16>(value), 0, 0);
    case AttributeKinds: break;
    }
    return nullptr;
}

// The piece's attribute list, made in one pass in order of start: the
// attributes that lie in the piece, cut to it.
std::vector<PangoTextLayout::Placed> PangoTextLayout::PlaceAttributes(const Stretch& stretch, bool drawn,
                                                                      std::uint32_t from, std::uint32_t to) const {
    std::vector<Placed> placed;
    const auto base = static_cast<std::uint32_t>(stretch.base);
    const auto stop = static_cast<std::uint32_t>(stretch.base + stretch.length);
    for (int kind = 0; kind < AttributeKinds; ++kind) {
        if (Drawn(static_cast<Attribute>(kind)) != drawn) continue;
        const std::vector<AttributeRun>& runs = attributes_[static_cast<std::size_t>(kind)].Runs();
        auto run = std::partition_point(runs.begin(), runs.end(),
                                        [&](const AttributeRun& r) { return r.end <= from; });
        for (; run != runs.end() && run->start < to; ++run) {
            const std::uint32_t start = std::max(run->start, base);
            const std::uint32_t end = std::min(run->end, stop);
            if (start < end) placed.push_back(Placed{start - base, end - base, static_cast<Attribute>(kind), run->value});
        }
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.start < b.start; });
    return placed;
}

void PangoTextLayout::InsertAttributes(PangoAttrList* list, const std::vector<Placed>& placed) const {
    for (const Placed& p : placed) {
        PangoAttribute* attribute = MakeAttribute(p.kind, p.value);
        if (attribute == nullptr) continue;
        attribute->start_index = p.start;
        attribute->end_index = p.end;
        pango_attr_list_insert(list, attribute);
    }
}

void PangoTextLayout::SetAttributes(Stretch& stretch) const {
    SetAttributes(stretch, PlacedIn(stretch));
}

std::vector<PangoTextLayout::Placed> PangoTextLayout::PlacedIn(const Stretch& stretch) const {
    return PlaceAttributes(stretch, false, static_cast<std::uint32_t>(stretch.base),
                           static_cast<std::uint32_t>(stretch.base + stretch.length));
}

void PangoTextLayout::SetAttributes(Stretch& stretch, const std::vector<Placed>& placed) const {
    if (placed.empty()) {
        // The hyphen setting matters only where a line breaks inside a word.
        if (!SurelyOneLine(stretch)) stretch.attributes.reset(pango_attr_list_ref(system_.PlainAttributes()));
        return;
    }
    stretch.attributes.reset(pango_attr_list_new());
    if (!stretch.attributes) throw std::runtime_error("Could not lay out PDF text");
    // A word broken between letters shows no hyphen that is not in the text,
    // as on Windows.
    pango_attr_list_insert(stretch.attributes.get(), pango_attr_insert_hyphens_new(FALSE));
    InsertAttributes(stretch.attributes.get(), placed);
}

// Whether the stretch's text is printable ASCII short enough that it fits
// the width on one line whatever the face: no such character is two ems wide.
bool PangoTextLayout::SurelyOneLine(const Stretch& stretch) const {
    if (static_cast<std::int64_t>(stretch.length) * 2 * size_ >= width_) return false;
    const char* text = offsets_.Utf8().data() + stretch.base;
    return std::all_of(text, text + stretch.length, [](char c) { return c >= 0x20 && c < 0x7F; });
}

void PangoTextLayout::SetDrawingEffect(TextRange range, const TextEffect* effect) {
    if (effect == nullptr || frozen_) return;
    auto found = std::find(effects_.begin(), effects_.end(), effect);
    if (found == effects_.end()) found = effects_.insert(effects_.end(), effect);
    Change(Attribute::Foreground, range, static_cast<std::int32_t>(found - effects_.begin() + 1));
}

const std::vector<Piece>& PangoTextLayout::Pieces() {
    bool changed = false;
    if (attributesChanged_) {
        for (Piece& piece : pieces_) PreparePiece(piece);
        attributesChanged_ = false;
        changed = true;
    }
    if (changed || !measured_) {
        measured_ = true;
        float top = 0;
        for (Piece& piece : pieces_) {
            MeasurePiece(piece, top);
            top += piece.height;
        }
    }
    return pieces_;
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
    float top = 0;
    for (Piece& piece : pieces_) {
        if (!laidOut) {
            PreparePiece(piece);
            MeasurePiece(piece, top);
        }
        top = piece.top + piece.height;
        for (std::size_t i = 0; i < hitBytes.size(); ++i)
            HitTestPiece(piece, hitBytes[i].first, hitBytes[i].second, 0, 0, rects[i]);
        for (const PieceLine& line : piece.lines) {
            frozenMetrics_.push_back(LineMetrics{0, Points(line.bottom - line.top), Points(line.baseline - line.top)});
            starts.push_back(offsets_.UnitOf(static_cast<std::uint32_t>(line.base + line.line->start_index)));
        }
        for (Stretch& stretch : piece.stretches) {
            FrozenStretch frozen;
            frozen.top = stretch.top;
            frozen.height = stretch.height;
            frozen.start = frozenRuns_.End();
            LayoutIterPtr iter(pango_layout_get_iter(stretch.layout.get()));
            if (!iter) throw std::runtime_error("Could not render PDF text");
            do {
                const int baseline = pango_layout_iter_get_baseline(iter.get()) + stretch.top;
                while (const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter.get())) {
                    PangoRectangle logical{};
                    pango_layout_iter_get_run_extents(iter.get(), nullptr, &logical);
                    CollectStyledRuns(frozenRuns_, stretch, *run, logical);
                    if (!pango_layout_iter_next_run(iter.get())) break;
                }
                frozenLines_.push_back(FrozenLine{baseline, static_cast<std::uint32_t>(frozenRuns_.runs.size())});
            } while (pango_layout_iter_next_line(iter.get()));
            frozen.lineEnd = static_cast<std::uint32_t>(frozenLines_.size());
            frozenStretches_.push_back(frozen);
        }
        frozenPieces_.push_back(FrozenPiece{piece.top, piece.height, static_cast<std::uint32_t>(frozenStretches_.size())});
        piece.lines = std::vector<PieceLine>();
        for (Stretch& stretch : piece.stretches) system_.Recycle(std::move(stretch.layout));
        piece.stretches = std::vector<Stretch>();
    }
    starts.push_back(static_cast<std::uint32_t>(text_.size()));
    for (std::size_t i = 0; i < frozenMetrics_.size(); ++i) frozenMetrics_[i].length = starts[i + 1] - starts[i];
    frozenMetrics_.shrink_to_fit();
    frozenPieces_.shrink_to_fit();
    frozenStretches_.shrink_to_fit();
    frozenLines_.shrink_to_fit();
    frozenRuns_.Compact();
    pieces_ = std::vector<Piece>();
    offsets_ = Utf16Offsets(std::u16string_view());
    attributes_ = std::array<AttributeRuns, AttributeKinds>();
    families_ = std::vector<std::string>();
    frozen_ = true;
    return rects;
}

std::vector<LineMetrics> PangoTextLayout::GetLineMetrics() {
    if (frozen_) return frozenMetrics_;
    std::vector<LineMetrics> lines;
    std::vector<std::uint32_t> starts;
    for (const Piece& piece : Pieces()) {
        for (const PieceLine& line : piece.lines) {
            lines.push_back(LineMetrics{0, Points(line.bottom - line.top), Points(line.baseline - line.top)});
            starts.push_back(offsets_.UnitOf(static_cast<std::uint32_t>(line.base + line.line->start_index)));
        }
    }
    starts.push_back(static_cast<std::uint32_t>(text_.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i].length = starts[i + 1] - starts[i];
    return lines;
}

void PangoTextLayout::Draw(const DrawContext& context, TextRenderer& renderer, float originX,
                           float originY) {
    if (frozen_) {
        DrawFrozen(context, renderer, originX, originY);
        return;
    }
    RunStore& store = system_.Runs();
    // A run whose baseline lies outside the band draws nothing, so long
    // layouts drawn page by page skip those runs (and whole pieces) here.
    for (const Piece& piece : Pieces()) {
        const float pieceTop = originY + piece.top;
        if (pieceTop + piece.height < context.top || pieceTop >= context.bottom) continue;
        for (const Stretch& stretch : piece.stretches) {
            if (pieceTop + Points(stretch.top) >= context.bottom) break;
            if (pieceTop + Points(stretch.top + stretch.height) < context.top) continue;
            LayoutIterPtr iter(pango_layout_get_iter(stretch.layout.get()));
            if (!iter) throw std::runtime_error("Could not render PDF text");
            // Lines outside the band are passed over whole.
            do {
                const int baseline = pango_layout_iter_get_baseline(iter.get()) + stretch.top;
                const float baselineY = pieceTop + Points(baseline);
                if (baselineY >= context.bottom) break;
                if (baselineY < context.top) continue;
                while (const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter.get())) {
                    PangoRectangle logical{};
                    pango_layout_iter_get_run_extents(iter.get(), nullptr, &logical);
                    store.ClearRuns();
                    CollectStyledRuns(store, stretch, *run, logical);
                    RunCursor at;
                    for (const DrawnRun& drawn : store.runs)
                        EmitRun(context, renderer, originX, pieceTop, baseline, store, drawn, at);
                    if (!pango_layout_iter_next_run(iter.get())) break;
                }
            } while (pango_layout_iter_next_line(iter.get()));
        }
    }
}

// Draw's walk over the records, passing over pieces, stretches and lines
// by the same tests.
void PangoTextLayout::DrawFrozen(const DrawContext& context, TextRenderer& renderer, float originX,
                                 float originY) const {
    std::uint32_t stretchIndex = 0;
    for (const FrozenPiece& piece : frozenPieces_) {
        const std::uint32_t firstStretch = stretchIndex;
        stretchIndex = piece.stretchEnd;
        const float pieceTop = originY + piece.top;
        if (pieceTop + piece.height < context.top || pieceTop >= context.bottom) continue;
        for (std::uint32_t s = firstStretch; s < piece.stretchEnd; ++s) {
            const FrozenStretch& stretch = frozenStretches_[s];
            if (pieceTop + Points(stretch.top) >= context.bottom) break;
            if (pieceTop + Points(stretch.top + stretch.height) < context.top) continue;
            RunCursor at = stretch.start;
            std::uint32_t line = s == 0 ? 0 : frozenStretches_[s - 1].lineEnd;
            for (; line < stretch.lineEnd; ++line) {
                const FrozenLine& frozen = frozenLines_[line];
                const float baselineY = pieceTop + Points(frozen.baseline);
                if (baselineY >= context.bottom) break;
                if (baselineY < context.top) {
                    // Passed over: the cursor moves past the line's records.
                    for (; at.run < frozen.runEnd; ++at.run) {
                        const DrawnRun& run = frozenRuns_.runs[at.run];
                        const std::uint8_t flags = frozenRuns_.looks[run.look].flags;
                        at.index += run.glyphs;
                        if ((flags & NarrowAdvances) != 0) at.narrow += run.glyphs;
                        else at.wide += run.glyphs;
                        if ((flags & HasOffsets) != 0) at.offset += run.glyphs;
                        if ((flags & OwnClusters) != 0) at.cluster += run.units;
                        if ((flags & HasLeads) != 0) at.lead += 1 + static_cast<std::uint32_t>(frozenRuns_.leads[at.lead]);
                    }
                    continue;
                }
                while (at.run < frozen.runEnd) {
                    const DrawnRun& run = frozenRuns_.runs[at.run];
                    EmitRun(context, renderer, originX, pieceTop, frozen.baseline, frozenRuns_, run, at);
                }
            }
        }
    }
}

const TextEffect* PangoTextLayout::EffectOf(std::int32_t value) const {
    const auto mark = static_cast<std::size_t>(value);
    return mark >= 1 && mark <= effects_.size() ? effects_[mark - 1] : nullptr;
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
        const auto first = std::partition_point(runs.begin(), runs.end(),
                                                [&](const AttributeRun& r) { return r.end <= start; });
        if (first == runs.end()) continue;
        const bool covered = first->start <= start;
        split = split || (covered ? first->end : first->start) < end;
        if (!covered) continue;
        if (kind == Strikethrough) style.strikethrough = first->value != 0;
        if (kind == Underline) style.underline = first->value != PANGO_UNDERLINE_NONE;
        if (kind == Foreground) style.effect = EffectOf(first->value);
    }
    if (!split) {
        CollectRun(store, stretch, run, logical.x, logical.width, style);
        return;
    }

    // The drawn attributes that meet the run, cut to the stretch and in the
    // order SetAttributes would list them.
    AttrListPtr list(pango_attr_list_new());
    if (!list) throw std::runtime_error("Could not render PDF text");
    InsertAttributes(list.get(), PlaceAttributes(stretch, true, start, end));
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
        CollectRun(store, stretch, part, x, width, StyleOf(*part.item));
        x += width;
    }
}

void PangoTextLayout::CollectRun(RunStore& store, const Stretch& stretch, const PangoLayoutRun& run, int x,
                                 int runWidth, const RunStyle& style) const {
    const PangoItem& item = *run.item;
    const PangoGlyphString& glyphs = *run.glyphs;
    if (item.analysis.font == nullptr || glyphs.num_glyphs <= 0) return;
    const FontInfo& font = system_.InfoOf(item.analysis.font);
    const bool rightToLeft = (item.analysis.level & 1) != 0;
    const auto count = static_cast<std::size_t>(glyphs.num_glyphs);

    DrawnRun drawn;
    drawn.x = x;
    drawn.width = runWidth;
    RunLook look;
    look.font = store.FontOf(font);
    look.level = item.analysis.level;
    if (style.underline) look.flags |= Underlined;
    if (style.strikethrough) look.flags |= Struck;
    if (style.effect != nullptr) {
        const auto found = std::find(effects_.begin(), effects_.end(), style.effect);
        look.effect = static_cast<std::uint16_t>(found - effects_.begin() + 1);
    }
    std::size_t leadCount = 0;  // of leads, where HasLeads is set

    // Glyphs in logical order; a right-to-left run starts at its right edge.
    // Empty glyphs (tabs, invisible characters) are left out, their advance
    // carried over so that the pen still moves by it.
    RunScratch& scratch = system_.Scratch();
    std::vector<int>& widths = scratch.widths;
    std::vector<float>& advances = scratch.advances;
    std::vector<GlyphOffset>& offsets = scratch.offsets;
    std::vector<ClusterStart>& clusters = scratch.clusters;
    widths.clear();
    advances.clear();
    offsets.clear();
    clusters.clear();
    const std::size_t firstIndex = store.indices.size();
    float carried = 0;
    bool anyOffset = false;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t visual = rightToLeft ? count - 1 - k : k;
        const PangoGlyphInfo& info = glyphs.glyphs[visual];
        const int cluster = glyphs.log_clusters[visual];
        const bool empty = IsEmptyGlyph(info.glyph);
        const float width = Points(info.geometry.width);
        const std::size_t kept = store.indices.size() - firstIndex;
        if (clusters.empty() || clusters.back().byte != cluster)
            clusters.push_back(ClusterStart{cluster, empty ? count : kept});
        else if (clusters.back().glyph == count && !empty)
            clusters.back().glyph = kept;
        if (empty) {
            if (rightToLeft) carried += width;
            else if (advances.empty()) {
                if ((look.flags & HasLeads) == 0) {
                    look.flags |= HasLeads;
                    leadCount = store.leads.size();
                    store.leads.push_back(0);
                }
                store.leads.push_back(info.geometry.width);
                ++store.leads[leadCount];
            } else advances.back() += width;
            continue;
        }
        store.indices.push_back(GlyphIndex(info.glyph));
        widths.push_back(info.geometry.width);
        advances.push_back(width + (rightToLeft ? carried : 0.0f));
        carried = 0;
        const float dx = Points(info.geometry.x_offset);
        const float dy = -Points(info.geometry.y_offset);
        offsets.push_back(GlyphOffset{rightToLeft ? -dx : dx, dy});
        anyOffset = anyOffset || dx != 0 || dy != 0;
    }
    const std::size_t keptCount = store.indices.size() - firstIndex;
    drawn.glyphs = static_cast<std::uint16_t>(keptCount);
    // Most advances are a glyph's own width, kept in 16 bits; a run with
    // one that is not keeps them all as drawn.
    bool narrow = true;
    for (std::size_t i = 0; i < keptCount && narrow; ++i)
        narrow = widths[i] >= 0 && widths[i] <= 0xFFFF && Points(widths[i]) == advances[i];
    if (narrow) {
        look.flags |= NarrowAdvances;
        for (int width : widths) store.narrow.push_back(static_cast<std::uint16_t>(width));
    } else {
        store.wide.insert(store.wide.end(), advances.begin(), advances.end());
    }
    if (anyOffset) {
        look.flags |= HasOffsets;
        store.offsets.insert(store.offsets.end(), offsets.begin(), offsets.end());
    }
    std::stable_sort(clusters.begin(), clusters.end(),
                     [](const ClusterStart& a, const ClusterStart& b) { return a.byte < b.byte; });

    const auto firstByte = static_cast<std::uint32_t>(stretch.base + item.offset);
    const std::uint32_t firstUnit = offsets_.UnitOf(firstByte);
    const std::uint32_t endUnit = offsets_.UnitOf(firstByte + static_cast<std::uint32_t>(item.length));
    drawn.firstUnit = firstUnit;
    drawn.units = static_cast<std::uint16_t>(endUnit - firstUnit);
    if (keptCount > 0) {
        // Each character belongs to the last cluster that starts at or before
        // its first byte; characters and clusters both go up in byte order.
        std::vector<std::uint16_t>& clusterMap = scratch.clusterMap;
        const std::size_t units = endUnit - firstUnit;
        clusterMap.assign(units, static_cast<std::uint16_t>(keptCount));
        std::size_t holder = 0;  // clusters before it start at or before the character
        bool identity = true;
        for (std::size_t i = 0; i < units; ++i) {
            const auto byte = static_cast<int>(offsets_.ByteOf(firstUnit + static_cast<std::uint32_t>(i)) - firstByte);
            while (holder < clusters.size() && clusters[holder].byte <= byte) ++holder;
            if (holder != 0) clusterMap[i] = static_cast<std::uint16_t>(std::min(clusters[holder - 1].glyph, keptCount));
            identity = identity && clusterMap[i] == i;
        }
        if (!identity) {
            look.flags |= OwnClusters;
            store.clusters.insert(store.clusters.end(), clusterMap.begin(), clusterMap.end());
        }
    }
    drawn.look = store.LookOf(look);
    store.runs.push_back(drawn);
}

// The cluster map of a run whose characters each start a glyph of their own.
std::span<const std::uint16_t> IdentityMap(std::size_t units) {
    static const std::vector<std::uint16_t> map = [] {
        std::vector<std::uint16_t> made(0x10000);
        for (std::size_t i = 0; i < made.size(); ++i) made[i] = static_cast<std::uint16_t>(i);
        return made;
    }();
    return std::span<const std::uint16_t>(map).first(units);
}

void PangoTextLayout::EmitRun(const DrawContext& context, TextRenderer& renderer, float originX, float originY,
                              int baseline, const RunStore& store, const DrawnRun& run, RunCursor& at) const {
    ++at.run;
    const RunLook& look = store.looks[run.look];
    const RunFont& font = store.fonts[look.font];
    const bool rightToLeft = (look.level & 1) != 0;
    const float left = originX + Points(run.x);
    float runX = rightToLeft ? left + Points(run.width) : left;
    if ((look.flags & HasLeads) != 0) {
        const std::int32_t count = store.leads[at.lead++];
        for (std::int32_t k = 0; k < count; ++k) runX += Points(store.leads[at.lead++]);
    }
    const TextEffect* effect = EffectOf(look.effect);

    const float baselineY = originY + Points(baseline);
    if (run.glyphs > 0) {
        GlyphRun glyphRun;
        glyphRun.face = font.face;
        glyphRun.emSize = font.emSize;
        glyphRun.indices = std::span<const std::uint16_t>(store.indices).subspan(at.index, run.glyphs);
        at.index += run.glyphs;
        // Drawing on any thread: the widths become points in a buffer of
        // the thread's own.
        thread_local std::vector<float> advances;
        if ((look.flags & NarrowAdvances) != 0) {
            advances.resize(run.glyphs);
            for (std::size_t i = 0; i < run.glyphs; ++i) advances[i] = Points(store.narrow[at.narrow + i]);
            at.narrow += run.glyphs;
            glyphRun.advances = advances;
        } else {
            glyphRun.advances = std::span<const float>(store.wide).subspan(at.wide, run.glyphs);
            at.wide += run.glyphs;
        }
        if ((look.flags & HasOffsets) != 0) {
            glyphRun.offsets = std::span<const GlyphOffset>(store.offsets).subspan(at.offset, run.glyphs);
            at.offset += run.glyphs;
        }
        glyphRun.bidiLevel = look.level;
        std::span<const std::uint16_t> clusterMap;
        if ((look.flags & OwnClusters) != 0) {
            clusterMap = std::span<const std::uint16_t>(store.clusters).subspan(at.cluster, run.units);
            at.cluster += run.units;
        } else {
            clusterMap = IdentityMap(run.units);
        }
        const GlyphRunDescription description{std::u16string_view(text_).substr(run.firstUnit, run.units),
                                              clusterMap};
        renderer.DrawGlyphRun(context, runX, baselineY, glyphRun, &description, effect);
    }
    if ((look.flags & Underlined) != 0) {
        TextDecoration decoration = font.underline;
        decoration.width = Points(run.width);
        renderer.DrawUnderline(context, left, baselineY, decoration, effect);
    }
    if ((look.flags & Struck) != 0) {
        TextDecoration decoration = font.strikethrough;
        decoration.width = Points(run.width);
        renderer.DrawStrikethrough(context, left, baselineY, decoration, effect);
    }
}

std::vector<HitTestRect> PangoTextLayout::HitTestTextRange(TextRange range, float originX,
                                                           float originY) {
    std::vector<HitTestRect> rects;
    if (frozen_) return rects;
    const auto first = static_cast<int>(offsets_.ByteOf(range.start));
    const auto last = static_cast<int>(offsets_.ByteOf(range.start + range.length));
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
        const int start = std::max(first, lineStart) - line->base;
        const int end = std::min(last, lineStart + line->line->length) - line->base;
        if (start >= end) continue;
        int* ranges = nullptr;
        int rangeCount = 0;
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

}  // namespace
}  // namespace host

std::unique_ptr<TextSystem> CreateTextSystem() {
    return std::make_unique<host::PangoTextSystem>();
}

// Each system has a font map and context of its own; fontconfig and the
// HarfBuzz faces behind them are safe to share between threads.
std::size_t ConcurrentTextSystems() { return AllowedProcessors(); }

}  // namespace wendle
