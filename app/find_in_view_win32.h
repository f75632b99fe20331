// The rich-edit control's own substring search, shared by Find and by links
// to a heading.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

namespace wendle {

// Searches view for text from start (negative: just past the current
// selection in the search direction), wrapping once around the text when wrap
// is set. A match is selected and scrolled into view; false when none.
bool FindInView(HWND view, std::u16string_view text, bool down, bool matchCase, bool wrap, std::int32_t start);

}  // namespace wendle
