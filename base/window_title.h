// The title that every window of the program gives itself: the document's
// file name, then " — " and the product's name.
#pragma once

#include <string>
#include <string_view>

#include "base/product.h"

namespace wendle {

// The text after the last '\' or '/'; the whole path when it has neither.
constexpr std::u16string_view PathLastComponent(std::u16string_view path) noexcept {
    const auto separator = path.find_last_of(u"\\/");
    return separator == std::u16string_view::npos ? path : path.substr(separator + 1);
}

inline std::u16string TitleWithProduct(std::u16string_view name) {
    std::u16string title(name);
    title += u" \u2014 ";
    title += ProductName;
    return title;
}

}  // namespace wendle
