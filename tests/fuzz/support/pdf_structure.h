// Reads back the file structure our PDF writer produces and checks it: the
// header, every cross-reference offset, stream lengths, and that every
// reference from the catalog down (page tree, pages, fonts, contents,
// annotations) resolves to an object of the right type. Used by the tests
// and the fuzz target.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace wendle::testing {

struct PdfPageInfo {
    int object = 0;
    std::string body;
    std::string content;                   // the content stream's data
    std::vector<std::string> annotations;  // annotation bodies
};

struct PdfStructure {
    std::string error;                 // empty when the file is sound
    std::map<int, std::string> objects;  // number -> body
    int root = 0;
    std::vector<PdfPageInfo> pages;
};

PdfStructure ReadPdfStructure(std::string_view file);

// The data of a stream body, or empty when the body is not a stream.
std::string_view StreamData(std::string_view body);

}  // namespace wendle::testing
