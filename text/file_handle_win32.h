// Owner of a Win32 file handle (INVALID_HANDLE_VALUE is the empty state).
#pragma once

#include <windows.h>

#include <utility>

namespace wendle {

// Holds one file handle and closes it when the owner is destroyed, reset or assigned another.
// Ownership can move but not be copied: a move leaves INVALID_HANDLE_VALUE in the source, so two
// owners do not close the same handle.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(HANDLE handle) noexcept : handle_(handle) {}
    FileHandle(FileHandle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) reset(std::exchange(other.handle_, INVALID_HANDLE_VALUE));
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { reset(); }

    HANDLE get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != INVALID_HANDLE_VALUE; }
    // Takes ownership of the new handle, which must not be the one already held, as that is closed
    // first.
    void reset(HANDLE handle = INVALID_HANDLE_VALUE) noexcept {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = handle;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace wendle
