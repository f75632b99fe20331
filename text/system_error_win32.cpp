#include <windows.h>

#include <string>

#include "text/errors.h"
#include "text/utf8.h"

namespace wendle {
namespace {

// The buffer FormatMessageW allocates, freed also when copying it throws.
class LocalBuffer {
public:
    LocalBuffer() = default;
    LocalBuffer(const LocalBuffer&) = delete;
    LocalBuffer& operator=(const LocalBuffer&) = delete;
    ~LocalBuffer() {
        if (text_ != nullptr) LocalFree(text_);
    }

    wchar_t** out() noexcept { return &text_; }
    const wchar_t* get() const noexcept { return text_; }

private:
    wchar_t* text_ = nullptr;
};

}  // namespace

std::string SystemErrorDescription(std::uint32_t code) {
    LocalBuffer buffer;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(buffer.out()), 0, nullptr);
    if (length == 0 || buffer.get() == nullptr) return "unknown error";
    std::u16string text(reinterpret_cast<const char16_t*>(buffer.get()), length);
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
