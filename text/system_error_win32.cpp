/*
 * Looks up the system's message for an error code, as UTF-8, and reads the calling thread's last
 * error code.
 */
#include <windows.h>

#include <string>

#include "text/errors.h"
#include "text/unique_handle_win32.h"
#include "text/utf8.h"
#include "text/wide_text_win32.h"

namespace wendle {

std::optional<std::string> FindSystemErrorDescription(std::uint32_t code) {
    // The buffer FormatMessageW allocates, freed also when copying it throws.
    UniqueLocalMemory<wchar_t> buffer;
    // ALLOCATE_BUFFER makes the call store a pointer through the buffer argument, hence the cast;
    // IGNORE_INSERTS leaves %1 unexpanded, as no arguments are passed.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(buffer.out()), 0, nullptr);
    if (length == 0 || !buffer) return std::nullopt;
    std::u16string_view text = Utf16View(buffer.get(), length);
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n')) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    try {
        return EncodeUtf8(text);
    } catch (...) {
        // A failed conversion counts as no description.
        return std::nullopt;
    }
}

// Call it before another API call can overwrite the code.
std::uint32_t LastSystemErrorCode() noexcept { return GetLastError(); }

}  // namespace wendle
