// The temporary file of the atomic write in progress, kept where a signal
// handler can reach it: a process that ends on a signal removes it first, so
// that an interrupted export leaves nothing beside its target.
#pragma once

#include <string_view>

namespace wendle {

// Marks path as the temporary file in progress for as long as the object
// lives.
class PendingTemporaryFile {
public:
    explicit PendingTemporaryFile(std::string_view path) noexcept;
    ~PendingTemporaryFile();
    PendingTemporaryFile(const PendingTemporaryFile&) = delete;
    PendingTemporaryFile& operator=(const PendingTemporaryFile&) = delete;
};

// Removes the temporary file in progress, if any. Async-signal-safe: for a
// signal handler that then ends the process.
void RemovePendingTemporaryFile() noexcept;

}  // namespace wendle
