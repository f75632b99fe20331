#include <windows.h>

#include <string>

#include "text/errors.h"
#include "text/utf8.h"

namespace wendle {

std::string SystemErrorDescription(std::uint32_t code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr) return "unknown error";
    std::u16string text(reinterpret_cast<const char16_t*>(buffer), length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n')) text.pop_back();
    if (text.empty()) return "unknown error";
    try {
        return EncodeUtf8(text);
    } catch (...) {
        return "unknown error";
    }
}

std::uint32_t LastSystemErrorCode() noexcept { return GetLastError(); }

}  // namespace wendle
