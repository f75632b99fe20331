// What one Word export collects while it writes word/document.xml and what the
// numbering part and the package relationships then read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "docx/link_numbers.h"
#include "markdown/shared_text.h"

namespace wendle {

struct WordExportState {
    // External link targets, exactly as in InlineRun::link.
    LinkNumbers links;
    // HeadingSlug of a heading -> its bookmark name "heading" + number; the
    // first heading with a slug owns it.
    std::map<std::u16string, std::string> headingBookmarks;
    // Numbering instance id (2 and up; 1 is the shared bullet instance) -> the
    // number its list starts at.
    std::map<int, int> listStarts;
    // The hyperlink attribute already chosen for a long target, by its buffer,
    // so that a target shared by many runs is examined once. The SharedText keeps
    // its buffer, and so the key, alive.
    std::unordered_map<const char16_t*, std::pair<SharedText, std::string>> hyperlinks;
};

}  // namespace wendle
