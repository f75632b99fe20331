// The POSIX form of the atomic write: an exclusive temporary file in the
// target's folder, written in 1 MiB chunks, fsync'ed, renamed over the target,
// and the folder fsync'ed so that the rename survives a power cut.
//
// A target reached through symbolic links is the file they lead to: that file
// is replaced and the links stay. A target that exists and is neither a file
// nor a folder (a device such as /dev/null, a FIFO) is written straight into:
// it holds no old bytes to keep, and the node itself must stay.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>

#include "host/text/pending_temporary_file.h"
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

// Returns 0 or the errno of the write that failed.
int WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t chunk = std::min(bytes.size() - done, AtomicWriteChunkBytes);
        const ssize_t written = ::write(fd, bytes.data() + done, chunk);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        if (written == 0) return EIO;
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

// Writes write's pieces to fd; raises the failure of a write.
void WritePieces(int fd, const std::function<void(const BytePieces&)>& write) {
    ChunkedWriter chunks([fd](std::string_view chunk) {
        if (const int error = WriteAll(fd, chunk); error != 0) {
            ThrowSystemError("Could not save the output file", static_cast<std::uint32_t>(error));
        }
    });
    write([&chunks](std::string_view piece) { chunks.Add(piece); });
    chunks.Flush();
}

// The folder part of a native path, "." when it has none.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path names once every symbolic link on the way is followed, also
// when the last link leads to a file that does not exist yet. A path that is
// no link, or a chain of links that never ends, is returned as it is.
std::string FinalPath(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        const std::unique_ptr<char, decltype(&std::free)> real(::realpath(current.c_str(), nullptr), &std::free);
        if (real) return real.get();
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        // A dangling link: go on from what it names.
        std::string link(static_cast<std::size_t>(info.st_size) + 1, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) return path;
        link.resize(static_cast<std::size_t>(length));
        current = link.front() == '/' || current.find('/') == std::string::npos
                      ? link
                      : FolderOf(current) + "/" + link;
    }
    return path;
}

std::string TemporaryPathBeside(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    std::string temporary = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    temporary += ".wendle-";
    temporary += NativePath(NewGuidText());
    temporary += ".tmp";
    return temporary;
}

void SyncFolder(const std::string& path) {
    FileDescriptor dir(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) ::fsync(dir.get());  // best effort: the rename itself has succeeded
}

// A device or a FIFO: written in place, with nothing to flush.
void WriteIntoNode(const std::string& path, const std::function<void(const BytePieces&)>& write) {
    FileDescriptor node(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!node) ThrowLastSystemError("Could not save the output file");
    WritePieces(node.get(), write);
    if (!node.reset()) ThrowLastSystemError("Could not save the output file");
}

// Removes the temporary file unless it has been renamed over the target.
struct RemoveUnlessKept {
    const std::string& path;
    bool kept = false;
    ~RemoveUnlessKept() {
        if (!kept) ::unlink(path.c_str());
    }
};

}  // namespace

void WriteFileAtomically(const std::u16string& target, std::string_view bytes) {
    WriteFileAtomicallyInPieces(target, [bytes](const BytePieces& add) { add(bytes); });
}

void WriteFileAtomicallyInPieces(const std::u16string& target, const std::function<void(const BytePieces&)>& write) {
    const std::string named = NativePath(target);
    struct stat info {};
    const bool exists = ::stat(named.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        WriteIntoNode(named, write);
        return;
    }

    const std::string targetPath = FinalPath(named);
    const std::string temporary = TemporaryPathBeside(targetPath);
    const PendingTemporaryFile pending(temporary);
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file) ThrowLastSystemError("Could not create a file in this folder");
    RemoveUnlessKept cleanup{temporary};

    // A replaced file keeps its permissions: saving must not widen who may read it.
    if (exists && S_ISREG(info.st_mode)) ::fchmod(file.get(), info.st_mode & 07777);

    WritePieces(file.get(), write);
    int error = ::fsync(file.get()) != 0 ? errno : 0;
    if (!file.reset() && error == 0) error = errno;
    if (error == 0 && IsReadOnlyFile(targetPath)) error = EACCES;
    if (error == 0 && ::rename(temporary.c_str(), targetPath.c_str()) != 0) error = errno;
    if (error != 0) ThrowSystemError("Could not save the output file", static_cast<std::uint32_t>(error));
    cleanup.kept = true;
    SyncFolder(targetPath);
}

}  // namespace wendle
