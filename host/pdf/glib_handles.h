// Owners for the GLib, Pango, HarfBuzz and cairo objects the text layer
// uses: move-only, released on every path, no implicit conversion.
#pragma once

#include <cairo.h>
#include <glib-object.h>
#include <hb.h>
#include <pango/pango.h>

#include <memory>

namespace wendle::host {

// Drops one reference, so the object lives on while others hold it. The pointer given to the owner
// must carry a reference of its own; one borrowed from a getter needs g_object_ref first.
// unique_ptr skips the deleter for null.
struct GObjectUnref {
    void operator()(gpointer object) const noexcept { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// For memory from GLib's allocator, such as strings that Pango returns to its caller, which must
// not go to delete.
struct GFree {
    void operator()(gpointer memory) const noexcept { g_free(memory); }
};

struct AttrListUnref {
    void operator()(PangoAttrList* list) const noexcept { pango_attr_list_unref(list); }
};
// A font description has no reference count, so it must have exactly one owner; one that a layout
// still owns must not be wrapped.
struct FontDescriptionFree {
    void operator()(PangoFontDescription* description) const noexcept {
        pango_font_description_free(description);
    }
};
struct LayoutIterFree {
    void operator()(PangoLayoutIter* iter) const noexcept { pango_layout_iter_free(iter); }
};
struct TabArrayFree {
    void operator()(PangoTabArray* tabs) const noexcept { pango_tab_array_free(tabs); }
};
struct FontMetricsUnref {
    void operator()(PangoFontMetrics* metrics) const noexcept { pango_font_metrics_unref(metrics); }
};
struct FontOptionsDestroy {
    void operator()(cairo_font_options_t* options) const noexcept { cairo_font_options_destroy(options); }
};
// HarfBuzz's destroy functions drop one reference rather than free at once, so a face that a font
// still uses stays alive after this owner is gone.
struct HbFaceDestroy {
    void operator()(hb_face_t* face) const noexcept { hb_face_destroy(face); }
};
struct HbFontDestroy {
    void operator()(hb_font_t* font) const noexcept { hb_font_destroy(font); }
};
struct HbDrawFuncsDestroy {
    void operator()(hb_draw_funcs_t* funcs) const noexcept { hb_draw_funcs_destroy(funcs); }
};

using AttrListPtr = std::unique_ptr<PangoAttrList, AttrListUnref>;
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;
using LayoutIterPtr = std::unique_ptr<PangoLayoutIter, LayoutIterFree>;
using TabArrayPtr = std::unique_ptr<PangoTabArray, TabArrayFree>;
using FontMetricsPtr = std::unique_ptr<PangoFontMetrics, FontMetricsUnref>;
using FontOptionsPtr = std::unique_ptr<cairo_font_options_t, FontOptionsDestroy>;
using HbFacePtr = std::unique_ptr<hb_face_t, HbFaceDestroy>;
using HbFontPtr = std::unique_ptr<hb_font_t, HbFontDestroy>;
using HbDrawFuncsPtr = std::unique_ptr<hb_draw_funcs_t, HbDrawFuncsDestroy>;

}  // namespace wendle::host
