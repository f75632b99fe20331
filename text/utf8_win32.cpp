/*
 * Converts between UTF-8 and UTF-16 with the Windows calls, each made twice: first without a
 * buffer to learn the length, then to fill a string of exactly that size.
 */
#include <windows.h>

#include <climits>
#include <stdexcept>

#include "text/errors.h"
#include "text/utf8.h"
#include "text/wide_text_win32.h"

namespace wendle {

std::u16string DecodeUtf8(std::string_view bytes) {
    // The Windows call treats a length of zero as an error, so empty input is answered beforehand.
    if (bytes.empty()) return {};
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw std::runtime_error(InvalidUtf8Message);
    const int inputLength = static_cast<int>(bytes.size());
    // MB_ERR_INVALID_CHARS makes malformed input return 0; without it, replacement characters
    // would slip into the text.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), inputLength,
                                           nullptr, 0);
    if (length <= 0) throw std::runtime_error(InvalidUtf8Message);
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), inputLength,
                            WideBuffer(text), length) != length) {
        ThrowLastSystemError("Could not decode Unicode text");
    }
    return text;
}

std::string EncodeUtf8(std::u16string_view text) {
    if (text.empty()) return {};
    // A UTF-16 unit needs at most three UTF-8 bytes (a surrogate pair takes four for its two
    // units), so this bound keeps the output length within an int.
    if (text.size() > static_cast<std::size_t>(INT_MAX) / 3) {
        ThrowSystemError("Could not encode Unicode text", ERROR_NOT_ENOUGH_MEMORY);
    }
    const wchar_t* wide = WideChars(text);
    const int inputLength = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, inputLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0) ThrowLastSystemError("Could not encode Unicode text");
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, wide, inputLength, bytes.data(), length, nullptr, nullptr) !=
        length) {
        ThrowLastSystemError("Could not encode Unicode text");
    }
    return bytes;
}

}  // namespace wendle
