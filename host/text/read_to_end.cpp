#include "host/text/read_to_end.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "text/document_file.h"

namespace wendle {

std::string ReadToEnd(int fd, std::size_t limit, std::size_t expected) {
    constexpr std::size_t Chunk = 64 * 1024;
    // One byte more than expected, to find the end (or more) at once.
    std::size_t room = std::max(Chunk, std::min(expected, limit) + 1);
    std::string bytes;
    std::size_t done = 0;
    while (done <= limit) {
        // At most one byte beyond the limit is ever asked for.
        bytes.resize(done + std::min(room, limit + 1 - done));
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error(ReadFailedMessage);
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
        room = Chunk;
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace wendle
