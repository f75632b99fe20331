// Line breaks of text in memory: a single LF each.
#pragma once

#include <string>
#include <string_view>

namespace wendle {

// CR LF and lone CR become LF; everything else is copied.
std::u16string NormalizeLineEndings(std::u16string_view text);

}  // namespace wendle
