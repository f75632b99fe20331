// Which way a path opens: PDF files go to the viewer, anything else loads as
// Markdown into the main window.
#pragma once

#include <string>
#include <string_view>

namespace wendle {

// The file name's extension from its last dot, lower-cased letter by letter
// (ASCII only); empty when the name has no dot or only a leading one, so
// ".md" has no extension.
std::u16string PathExtensionLower(std::u16string_view path);

bool IsPdfPath(std::u16string_view path);

// The file name without its extension (by the rule above), so ".md" is its
// own stem.
std::u16string PathStem(std::u16string_view path);

}  // namespace wendle
