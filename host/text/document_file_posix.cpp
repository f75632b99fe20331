#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    if (S_ISDIR(info.st_mode)) throw std::runtime_error(OpenFailedMessage);
    // Read to the end whatever the size says: a pipe, a FIFO or a device
    // tells none, a file of the kernel's tells 0 (/proc/version) or a page
    // (/sys) whatever it holds. The size only spares a larger file the
    // reading, and sizes the first read.
    const bool regular = S_ISREG(info.st_mode);
    if (regular && static_cast<unsigned long long>(info.st_size) > MaxDocumentBytes) {
        throw std::runtime_error(TooLargeMessage);
    }
    const std::size_t reported = regular ? static_cast<std::size_t>(info.st_size) : 0;
    std::string bytes = ReadToEnd(file.get(), MaxDocumentBytes, reported);
    if (bytes.size() > MaxDocumentBytes) throw std::runtime_error(TooLargeMessage);
    return bytes;
}

}  // namespace wendle
