#include "host/text/pending_temporary_file.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace wendle {
namespace {

// A fixed buffer and a lock-free flag: all a signal handler may touch. A path
// longer than the system takes could not have been created anyway.
char pendingPath[PATH_MAX + 1];
std::atomic<bool> pending{false};
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

PendingTemporaryFile::PendingTemporaryFile(std::string_view path) noexcept {
    pending.store(false);
    if (path.size() >= sizeof pendingPath) return;
    std::memcpy(pendingPath, path.data(), path.size());
    pendingPath[path.size()] = '\0';
    pending.store(true);
}

PendingTemporaryFile::~PendingTemporaryFile() { pending.store(false); }

void RemovePendingTemporaryFile() noexcept {
    if (pending.load()) ::unlink(pendingPath);
}

}  // namespace wendle
