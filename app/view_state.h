// How the main window shows its document: which view, at which zoom and DPI.
#pragma once

#include <cstdint>

#include "base/screen_units.h"
#include "app/zoom.h"

namespace wendle {

// The two views of the document: exactly one is shown.
enum class DocumentView : std::uint8_t { Reading, Source };

struct ViewState {
    std::uint32_t dpi = DefaultDpi;
    std::int32_t zoom = DefaultZoom;  // percent, shared by both views
    bool sourceMode = false;          // the editor is shown, not the Reading view
};

}  // namespace wendle
