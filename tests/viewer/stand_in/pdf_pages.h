// The stand-in engine's reading of a PDF file: the page tree from the
// trailer's catalog, and each page's MediaBox (inherited from its parents
// when it has none) turned by its Rotate. Enough for the files this project
// writes and for small hand-made ones; files with cross-reference streams or
// objects inside object streams are not read.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace wendle::stand_in {

// In points, as the page is shown (after Rotate).
struct PageBox {
    double width = 0;
    double height = 0;
};

// The pages in order; nothing when the file cannot be read.
std::optional<std::vector<PageBox>> ReadPdfPages(std::string_view file);

}  // namespace wendle::stand_in
