#include "host/pdf/shared_faces.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-font.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <tuple>

namespace wendle::host {
namespace {

// A font file and face index, as fontconfig names them (the index carries a
// named instance in its upper bits), and the synthetic slant. Pango makes
// one HarfBuzz face per file and index in each font map, so this is the
// identity a face had within one system. A font without a file is known by
// its HarfBuzz face, which the registry keeps alive.
using FaceKey = std::tuple<std::string, int, std::uintptr_t, float>;

FaceKey KeyOf(PangoFont* font, hb_face_t* face, float slant) {
    if (PANGO_IS_FC_FONT(font)) {
        FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
        FcChar8* file = nullptr;
        int index = 0;
        if (pattern != nullptr && FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
            if (FcPatternGetInteger(pattern, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            return {reinterpret_cast<const char*>(file), index, 0, slant};
        }
    }
    return {std::string(), 0, reinterpret_cast<std::uintptr_t>(face), slant};
}

class FaceRegistry {
public:
    FaceRegistry() : drawFuncs_(HarfBuzzFace::MakeDrawFuncs()) {}

    const HarfBuzzFace& FaceOf(PangoFont* font) {
        hb_font_t* pangoHarfBuzz = pango_font_get_hb_font(font);
        if (pangoHarfBuzz == nullptr) throw std::runtime_error("Could not measure a PDF glyph");
        hb_face_t* face = hb_font_get_face(pangoHarfBuzz);
        const float slant = hb_font_get_synthetic_slant(pangoHarfBuzz);
        FaceKey key = KeyOf(font, face, slant);
        const std::lock_guard lock(mutex_);
        std::unique_ptr<HarfBuzzFace>& owned = faces_[std::move(key)];
        if (!owned) owned = std::make_unique<HarfBuzzFace>(face, slant, drawFuncs_.get());
        return *owned;
    }

private:
    std::mutex mutex_;
    HbDrawFuncsPtr drawFuncs_;
    std::map<FaceKey, std::unique_ptr<HarfBuzzFace>> faces_;
};

}  // namespace

const HarfBuzzFace& SharedFaceOf(PangoFont* font) {
    // Never destroyed: a face may be drawn until the last export ends, and
    // nothing orders that against the destructors of statics.
    static FaceRegistry& registry = *new FaceRegistry;
    return registry.FaceOf(font);
}

}  // namespace wendle::host
