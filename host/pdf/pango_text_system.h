// The text system on Pango: fontconfig picks the faces (a family the
// machine lacks is served by its sans-serif or monospace face, and
// characters a face lacks by fallback faces), Pango itemises, shapes and
// breaks lines, and HarfBuzz gives the outlines and design metrics. Layout
// units are points: the context runs at 72 dpi without hinting, so advances
// scale linearly with the size as they do in the PDF. The system holds what
// its layouts (pango_text_layout.h) share: the context, the fonts, the font
// descriptions and tab stops, and spare Pango layouts.
#pragma once

#include <pango/pango.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "host/pdf/glib_handles.h"
#include "host/pdf/run_collector.h"
#include "host/pdf/run_records.h"
#include "pdf/text_layout.h"

namespace wendle::host {

// The family list fontconfig is asked for: the family, then sans-serif or,
// for Consolas, monospace.
std::string FamilyList(std::u16string_view family);

// Whether another owner holds the layout too (stretches of the same text).
inline bool Shared(const GObjectPtr<PangoLayout>& layout) {
    return layout && g_atomic_int_get(&G_OBJECT(layout.get())->ref_count) > 1;
}

struct FontInfo {
    GObjectPtr<PangoFont> font;  // keeps the pointer key valid
    RunFont drawn;
};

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

}  // namespace wendle::host
