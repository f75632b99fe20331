// The rich-edit control's own substring search, shared by Find and by links
// to a heading.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "app/find_rules.h"

namespace wendle {

// Searches view for text from start (negative: just past the current
// selection in the search direction). A match is selected and scrolled into
// view; false when none.
bool FindInView(HWND view, std::u16string_view text, const SearchOptions& options, std::int32_t start);

}  // namespace wendle
