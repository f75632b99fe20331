/*
 * Reads a whole document into memory, with MaxDocumentBytes as the ceiling. The kind of the opened
 * descriptor picks the way: a regular file fills one buffer of its reported size, anything else
 * but a folder is read as a stream.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "host/text/posix_path.h"
#include "host/text/read_to_end.h"
#include "text/document_file.h"
#include "text/document_text.h"

namespace wendle {

std::string ReadDocumentFile(const std::u16string& path) {
    FileDescriptor file(::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) throw std::runtime_error(OpenFailedMessage);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) throw std::runtime_error(ReadFailedMessage);
    // Opening a folder read-only succeeds, so it has to be turned away here.
    if (S_ISDIR(info.st_mode)) throw std::runtime_error(OpenFailedMessage);
    if (!S_ISREG(info.st_mode)) {
        // A pipe, a FIFO or a device tells no size: read it to its end.
        std::string bytes = ReadToEnd(file.get(), MaxDocumentBytes);
        if (bytes.size() > MaxDocumentBytes) throw std::runtime_error(TooLargeMessage);
        return bytes;
    }
    if (static_cast<unsigned long long>(info.st_size) > MaxDocumentBytes) {
        throw std::runtime_error(TooLargeMessage);
    }
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        // A 0 means the file ended before the size fstat gave, as when it shrinks meanwhile; zero
        // padding must not pass as text.
        if (got <= 0) throw std::runtime_error(ReadFailedMessage);
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

}  // namespace wendle
