/*
 * Splits a file name at its last dot into extension and stem, and recognizes PDF paths by the
 * extension.
 */
#include "app/path_names.h"

#include "app/window_texts.h"

namespace wendle {

std::u16string PathExtensionLower(std::u16string_view path) {
    const std::u16string_view name = PathLastComponent(path);
    const auto dot = name.find_last_of(u'.');
    // Position 0 counts as no extension; PathStem applies the same test, so the two always agree.
    if (dot == std::u16string_view::npos || dot == 0) return {};
    std::u16string extension(name.substr(dot));
    for (char16_t& c : extension) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return extension;
}

std::u16string PathStem(std::u16string_view path) {
    const std::u16string_view name = PathLastComponent(path);
    const auto dot = name.find_last_of(u'.');
    if (dot == std::u16string_view::npos || dot == 0) return std::u16string(name);
    // "a.tar.gz" gives "a.tar" here and ".gz" as its extension.
    return std::u16string(name.substr(0, dot));
}

bool IsPdfPath(std::u16string_view path) {
    return PathExtensionLower(path) == u".pdf";
}

}  // namespace wendle
