/*
 * Closes an owned descriptor once and takes the next, even when close fails.
 */
#include "host/text/posix_path.h"

#include <unistd.h>

namespace wendle {

bool FileDescriptor::reset(int fd) noexcept {
    bool ok = true;
    if (fd_ >= 0) ok = ::close(fd_) == 0;
    fd_ = fd;
    return ok;
}

}  // namespace wendle
