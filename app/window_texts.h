// The texts the main window shows about its document: the window title and
// the two status texts. Paths may use '\' or '/' as separators.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/window_title.h"

namespace wendle {

// "name" or "Untitled", " *" while dirty, then " — Wendlesmarch Markdown".
std::u16string WindowTitle(std::u16string_view path, bool dirty);

// "name" or "Untitled document", then "  •  Unsaved changes" while dirty.
std::u16string LeftStatusText(std::u16string_view path, bool dirty);

// "Reading view" or "Markdown source", four spaces, the zoom and "%".
std::u16string RightStatusText(bool sourceMode, std::int32_t zoom);

}  // namespace wendle
