#include "text/read_to_end_win32.h"

#include <algorithm>
#include <stdexcept>

#include "text/document_file.h"

namespace wendle {

std::string ReadHandleToEnd(HANDLE handle, std::size_t limit, std::size_t expected) {
    constexpr std::size_t Chunk = 64 * 1024;
    constexpr std::size_t MaxCall = 1 << 30;  // what one ReadFile call is asked for at most
    // One byte more than expected, to find the end (or more) at once.
    std::size_t room = std::max(Chunk, std::min(expected, limit) + 1);
    std::string bytes;
    std::size_t done = 0;
    while (done <= limit) {
        // At most one byte beyond the limit is ever asked for.
        bytes.resize(done + std::min({room, limit + 1 - done, MaxCall}));
        DWORD got = 0;
        if (!ReadFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr)) {
            const DWORD error = GetLastError();
            // The writing end of a pipe closed: the end of the input.
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
            throw std::runtime_error(ReadFailedMessage);
        }
        if (got == 0) break;
        done += got;
        room = Chunk;
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace wendle
