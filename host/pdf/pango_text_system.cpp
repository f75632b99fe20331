/*
 * Builds one Pango context in the constructor and serves every layout from it. CreateTextLayout
 * hands the system itself to each PangoTextLayout, which can then ask for font descriptions, tab
 * arrays, font records and spare layouts. These caches fill on first request and drop no entry
 * here, so pointers and references given out last as long as the system. They take no lock, so a
 * system belongs to one thread at a time.
 */
#include "host/pdf/pango_text_system.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <stdexcept>

#include "host/pdf/allowed_processors.h"
#include "host/pdf/pango_text_layout.h"
#include "host/pdf/pango_units.h"
#include "host/pdf/shared_faces.h"

namespace wendle {
namespace host {
namespace {

constexpr std::size_t MaxSpareLayouts = 4096;

}  // namespace

// fontconfig takes the first family of the list that is installed.
std::string FamilyList(std::u16string_view family) {
    std::string name;
    // Each code unit outside ASCII becomes one '?', so a surrogate pair gives two.
    for (char16_t c : family) name += c < 0x80 ? static_cast<char>(c) : '?';
    if (family == u"Consolas") return name + ",monospace";
    return name + ",sans-serif";
}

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
    // Pango rounds glyph positions to whole device units by default, which at 72 dpi would make
    // each advance a whole number of points.
    pango_context_set_round_glyph_positions(context_.get(), FALSE);
    pango_context_set_base_dir(context_.get(), PANGO_DIRECTION_LTR);
    // Pango otherwise takes the language from the process locale, and the layout could then differ
    // between machines.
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
    // The lookup inserts an empty slot for a new key. If making the description throws, the slot
    // stays null and the next call tries again, because the test is on the pointer and not on the
    // key's presence.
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
    // The single stop is in Pango units (FALSE means not pixels), and Pango repeats the interval
    // past the last stop: a distance of 36864 gives stops at 36, 72 and 108 points.
    if (!tabs) tabs.reset(pango_tab_array_new_with_positions(1, FALSE, PANGO_TAB_LEFT, distance));
    if (!tabs) throw std::runtime_error("Could not load the PDF text format");
    return tabs.get();
}

// A spare comes back with its text and attributes cleared but its width, font description and
// other settings as last used, so the caller must set each one it depends on.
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
    // A layout someone else still holds must not be emptied under them; returning just drops this
    // reference.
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
    // The cache is keyed by address, so the font must stay alive: a freed font's address could be
    // reused and would then find the wrong record.
    info.font.reset(PANGO_FONT(g_object_ref(font)));
    RunFont& drawn = info.drawn;
    drawn.face = &SharedFaceOf(font);

    FontDescriptionPtr description(pango_font_describe_with_absolute_size(font));
    drawn.emSize = Points(pango_font_description_get_size(description.get()));
    FontMetricsPtr metrics(pango_font_get_metrics(font, nullptr));
    drawn.underline.thickness = Points(pango_font_metrics_get_underline_thickness(metrics.get()));
    // Pango measures positions upwards from the baseline, the records downwards: an underline at
    // -1024 units becomes an offset of 1 point.
    drawn.underline.offset = -Points(pango_font_metrics_get_underline_position(metrics.get()));
    drawn.strikethrough.thickness = Points(pango_font_metrics_get_strikethrough_thickness(metrics.get()));
    drawn.strikethrough.offset = -Points(pango_font_metrics_get_strikethrough_position(metrics.get()));
    return fonts_.emplace(font, std::move(info)).first->second;
}

}  // namespace host

std::unique_ptr<TextSystem> CreateTextSystem() {
    return std::make_unique<host::PangoTextSystem>();
}

// Each system has a font map and context of its own; fontconfig and the
// HarfBuzz faces behind them are safe to share between threads.
std::size_t ConcurrentTextSystems() { return AllowedProcessors(); }

}  // namespace wendle
