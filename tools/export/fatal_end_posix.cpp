#include "tools/export/fatal_end.h"

#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>

#include "host/text/pending_temporary_file.h"
#include "tools/export/export_command.h"

namespace wendle {
namespace {

std::mutex subjectLock;
std::string subject;

void WriteAll(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

void NoteFailureSubject(std::string_view where) {
    const std::lock_guard lock(subjectLock);
    subject.assign(where);
}

void EndAfterFatalError(const char* message) {
    RemovePendingTemporaryFile();
    // Nothing is allocated on the way out: memory may be what ran out.
    WriteAll("wendle-export: ");
    if (subjectLock.try_lock()) {
        if (!subject.empty()) {
            WriteAll(subject);
            WriteAll(": ");
        }
        subjectLock.unlock();
    }
    // A thread that could not be started lacked memory or address space,
    // as does an allocation that was refused.
    const std::string_view text(message);
    if (text.find("thread") != std::string_view::npos || text.find("alloc") != std::string_view::npos) {
        WriteAll(OutOfMemoryMessage);
    } else {
        WriteAll("the text layout failed: ");
        WriteAll(text);
    }
    WriteAll("\n");
    // The other threads may hold any lock: nothing more runs in this process.
    ::_exit(ExitConversionFailed);
}

}  // namespace wendle
