// A UTF-16 path as the byte string POSIX calls take (UTF-8).
#pragma once

#include <string>
#include <string_view>

#include "text/utf8.h"

namespace wendle {

inline std::string NativePath(std::u16string_view path) { return EncodeUtf8(path); }

// Owner of a POSIX file descriptor (-1 is the empty state).
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    int get() const noexcept { return fd_; }
    explicit operator bool() const noexcept { return fd_ >= 0; }
    int release() noexcept {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now; returns false when close reports an error.
    bool reset(int fd = -1) noexcept;

private:
    int fd_ = -1;
};

}  // namespace wendle
