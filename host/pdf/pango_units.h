// Pango's units (1/1024 point at the 72 dpi the text layer works in) and
// points.
#pragma once

#include <pango/pango.h>

#include <algorithm>

namespace wendle::host {

inline constexpr float PangoScale = static_cast<float>(PANGO_SCALE);

inline float Points(int pangoUnits) { return static_cast<float>(pangoUnits) / PangoScale; }

inline int PangoUnits(float points) {
    const float units = std::clamp(points * PangoScale, 0.0f, 1.0e9f);
    return static_cast<int>(units);
}

}  // namespace wendle::host
