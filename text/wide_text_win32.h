// Our UTF-16 strings (char16_t) as the wide strings of the Windows API
// (wchar_t) and back: on Windows both are UTF-16 code units of the same size
// and representation, so the conversion is a view, never a copy.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wendle {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wchar_t must be a UTF-16 code unit");

// A terminated wide string for an API that wants one.
inline const wchar_t* WideText(const std::u16string& text) noexcept {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

// The code units of a view, for an API that takes a pointer and a count (not
// terminated).
inline const wchar_t* WideChars(std::u16string_view text) noexcept {
    return reinterpret_cast<const wchar_t*>(text.data());
}

// A string's buffer for an API that writes wide characters into it.
inline wchar_t* WideBuffer(std::u16string& text) noexcept {
    return reinterpret_cast<wchar_t*>(text.data());
}

// A terminated wide string from the API (null gives an empty view).
inline std::u16string_view Utf16View(const wchar_t* text) noexcept {
    if (text == nullptr) return {};
    return std::u16string_view(reinterpret_cast<const char16_t*>(text));
}

// The first length code units of a wide buffer.
inline std::u16string_view Utf16View(const wchar_t* text, std::size_t length) noexcept {
    return std::u16string_view(reinterpret_cast<const char16_t*>(text), length);
}

}  // namespace wendle
