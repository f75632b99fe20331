#include "reading/rtf_view_win32.h"

#include <richedit.h>

#include <algorithm>
#include <cstring>

namespace wendle {
namespace {

struct ReadCursor {
    const char* next;
    std::size_t remaining;
};

// Hands the control the next piece of the text, straight from the caller's
// string; a count of 0 ends the stream.
DWORD CALLBACK ReadRtf(DWORD_PTR cookie, LPBYTE buffer, LONG requested, LONG* delivered) noexcept {
    auto* cursor = reinterpret_cast<ReadCursor*>(cookie);
    const std::size_t wanted = requested > 0 ? static_cast<std::size_t>(requested) : 0;
    const std::size_t count = std::min(wanted, cursor->remaining);
    if (count > 0) std::memcpy(buffer, cursor->next, count);
    cursor->next += count;
    cursor->remaining -= count;
    *delivered = static_cast<LONG>(count);
    return 0;
}

}  // namespace

bool StreamRtfIntoView(HWND view, std::string_view rtf) {
    ReadCursor cursor{rtf.data(), rtf.size()};
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&cursor);
    stream.dwError = 0;
    stream.pfnCallback = ReadRtf;
    // SF_RTF without SFF_SELECTION: the whole content is replaced.
    SendMessageW(view, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    return stream.dwError == 0;
}

}  // namespace wendle
