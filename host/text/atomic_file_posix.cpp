// The POSIX form of the atomic write: an exclusive temporary file in the
// target's folder, written in 1 MiB chunks, fsync'ed, renamed over the target,
// and the folder fsync'ed so that the rename survives a power cut.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "host/text/posix_path.h"
#include "text/atomic_file.h"
#include "text/errors.h"

namespace wendle {
namespace {

// A random (version 4) GUID in registry form: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
std::u16string NewGuidText() {
    unsigned char bytes[16];
    std::size_t filled = 0;
    while (filled < sizeof bytes) {
        const ssize_t got = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) CheckHResult(-1, "Could not name the temporary output");
        filled += static_cast<std::size_t>(got);
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    std::u16string text = u"{";
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back(u'-');
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0F]);
    }
    text.push_back(u'}');
    return text;
}

// A target without any write permission is read-only, also for root (which
// the permission bits alone would not stop), as the read-only attribute is on
// Windows.
bool IsReadOnlyFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// Returns 0 or the errno of the step that failed.
int WriteFlushAndClose(FileDescriptor file, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t chunk = std::min(bytes.size() - done, AtomicWriteChunkBytes);
        const ssize_t written = ::write(file.get(), bytes.data() + done, chunk);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        if (written == 0) return EIO;
        done += static_cast<std::size_t>(written);
    }
    if (::fsync(file.get()) != 0) return errno;
    if (!file.reset()) return errno;
    return 0;
}

void SyncFolder(std::u16string_view target) {
    const std::u16string folder = ParentFolder(target);
    FileDescriptor dir(::open(folder.empty() ? "." : NativePath(folder).c_str(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) ::fsync(dir.get());  // best effort: the rename itself has succeeded
}

}  // namespace

void WriteFileAtomically(const std::u16string& target, std::string_view bytes) {
    const std::string temporary = NativePath(TemporaryPathFor(target, NewGuidText()));
    const std::string targetPath = NativePath(target);
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file) ThrowLastSystemError("Could not create a file in this folder");

    // A replaced file keeps its permissions: saving must not widen who may read it.
    struct stat info {};
    if (::stat(targetPath.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        ::fchmod(file.get(), info.st_mode & 07777);
    }

    int error = WriteFlushAndClose(std::move(file), bytes);
    if (error == 0 && IsReadOnlyFile(targetPath)) error = EACCES;
    if (error == 0 && ::rename(temporary.c_str(), targetPath.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        ThrowSystemError("Could not save the output file", static_cast<std::uint32_t>(error));
    }
    SyncFolder(target);
}

}  // namespace wendle
