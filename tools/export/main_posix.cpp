// wendle-export on POSIX: arguments are UTF-8, streams are file descriptors.
#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/mman.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/text/pending_temporary_file.h"
#include "host/text/read_to_end.h"
#include "text/document_file.h"
#include "text/errors.h"
#include "text/utf8.h"
#include "tools/export/export_command.h"
#include "tools/export/fatal_end.h"
#include "tools/export/free_before_exit.h"

namespace {

class PosixConsole final : public wendle::ExportConsole {
public:
    bool EndsProcessAfterCommand() const override { return !wendle::FreeMemoryBeforeExit; }

    std::string ReadStandardInput(std::size_t limit) override { return wendle::ReadToEnd(STDIN_FILENO, limit); }

    void NoteFailureSubject(std::string_view where) override { wendle::NoteFailureSubject(where); }

    void WriteStandardOutput(std::string_view bytes) override {
        WriteAll(STDOUT_FILENO, bytes, "Could not write the output");
    }

    void WriteStandardError(std::string_view utf8) override {
        try {
            WriteAll(STDERR_FILENO, utf8, "");
        } catch (const std::exception&) {
            // Nowhere left to report it.
        }
    }

private:
    static void WriteAll(int fd, std::string_view bytes, const char* message) {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) wendle::ThrowLastSystemError(message);
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }
};

// A signal that ends the program first removes the temporary file of an
// unfinished write; the signal is then raised again with its default action,
// so that the caller sees how the program ended.
void EndOnSignal(int number) {
    wendle::RemovePendingTemporaryFile();
    ::raise(number);
}

// Every signal whose default action ends the process and that a handler can
// catch (SIGXFSZ aside, which is ignored below): those sent to stop a program
// (HUP, INT, QUIT, TERM, USR1, USR2, ALRM, the timers, the real-time ones,
// ...) and those of a fault or an abort, so that no signal leaves a partial
// file beside the target.
std::vector<int> EndingSignals() {
    std::vector<int> numbers{SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,
                             SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,   SIGXCPU, SIGVTALRM,
                             SIGPROF, SIGSYS};
#if defined(SIGPOLL)
    numbers.push_back(SIGPOLL);
#elif defined(SIGIO)
    numbers.push_back(SIGIO);
#endif
#if defined(SIGSTKFLT)
    numbers.push_back(SIGSTKFLT);
#endif
#if defined(SIGPWR)
    numbers.push_back(SIGPWR);
#endif
#if defined(SIGEMT)
    numbers.push_back(SIGEMT);
#endif
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) numbers.push_back(number);
#endif
    return numbers;
}

void HandleSignals() {
    struct sigaction action {};
    action.sa_handler = EndOnSignal;
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    // One handler at a time; the signal raised again waits for its end.
    sigfillset(&action.sa_mask);
    for (const int number : EndingSignals()) {
        // Only a signal that still has its default action: one ignored from
        // the start stays ignored (a background job's SIGINT, nohup's
        // SIGHUP), and a sanitizer's handler for faults stays in place.
        struct sigaction previous {};
        if (::sigaction(number, nullptr, &previous) != 0) continue;
        if ((previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL) continue;
        ::sigaction(number, &action, nullptr);
    }
    // An output over the file-size limit is then a failed write like any
    // other, reported and cleaned up, instead of a kill.
    ::signal(SIGXFSZ, SIG_IGN);
}

// One export makes a few buffers the size of the document (its bytes, its
// text, the output) and many small pieces. They all come from the one heap,
// which grows in large steps and keeps what is freed for the next buffer,
// and the heap's first step asks for huge pages where the system gives them
// on request: a mebibyte document then takes about half the page faults.
void PrepareHeap() {
    // The PDF layout makes and frees millions of GLib pieces (Pango's items,
    // glyph strings, attribute lists) for a long paragraph, which GLib's own
    // slice allocator serves more slowly than the C library does; a value
    // the user set stays.
    ::setenv("G_SLICE", "always-malloc", 0);
#if defined(__GLIBC__)
    constexpr int Mebibyte = 1 << 20;
    ::mallopt(M_MMAP_THRESHOLD, 32 * Mebibyte);
    ::mallopt(M_TRIM_THRESHOLD, 64 * Mebibyte);
    ::mallopt(M_TOP_PAD, 4 * Mebibyte);
#if defined(MADV_HUGEPAGE)
    auto* const before = static_cast<char*>(::sbrk(0));
    // Larger than what is left of the heap, so that it takes the first step.
    // (volatile: the compiler may not drop the pair as unused.)
    void* volatile first = std::malloc(Mebibyte);
    auto* const after = static_cast<char*>(::sbrk(0));
    std::free(first);
    constexpr std::uintptr_t HugePage = 2 * Mebibyte;
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(before) + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(after) & ~(HugePage - 1);
    // Only advice: a system without huge pages simply declines it.
    if (before != reinterpret_cast<char*>(-1) && start < end) {
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
#endif
#endif
}

// Threads take only the address space their work needs. Each one's stack is
// otherwise the main thread's limit (8 MiB as a rule), for the layout
// threads and for the short-lived threads on which Pango sorts fonts alike;
// the C libraries below them need far less. Under an address-space limit
// (ulimit -v), the C library's heaps are also shared between threads: it
// gives each thread a heap of its own by default, and each heap reserves
// 64 MiB of address space however little it holds.
void PrepareThreads() {
#if defined(__GLIBC__)
    // Sanitized frames are several times larger.
    constexpr std::size_t StackBytes = std::size_t{wendle::AddressSanitized ? 4 : 1} << 20;
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) == 0) {
        if (::pthread_attr_setstacksize(&attributes, StackBytes) == 0) ::pthread_setattr_default_np(&attributes);
        ::pthread_attr_destroy(&attributes);
    }
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) ::mallopt(M_ARENA_MAX, 2);
#endif
}

// The threads of this process other than the calling one, as the system
// still lists them; -1 when it does not say.
int OtherThreads() {
    DIR* const tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] != '.') ++count;
    }
    ::closedir(tasks);
    return count - 1;
}

// Returns once every other thread of the process is gone, so that the
// process ends with only this one. The layout threads are joined, but a
// joined thread may still be ending in the system for a moment, and the
// text layout library starts detached threads of its own to match and sort
// fonts, which may still be starting or ending when the export is done
// (3 exports in 240 under load had such a thread left when main returned).
// The exit must not race with them: static destructors run while they run,
// and LeakSanitizer's check at exit stops every thread it finds, which a
// thread halfway through starting or ending defeats. They need no more than
// a few milliseconds; after 5 s the process ends anyway.
void AwaitOtherThreads() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
    while (OtherThreads() > 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

int main(int argc, char** argv) {
    PrepareHeap();
    PrepareThreads();
    HandleSignals();
    PosixConsole console;
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) {
        try {
            args.push_back(wendle::DecodeUtf8(argv[i]));
        } catch (const std::exception&) {
            console.WriteStandardError("wendle-export: arguments must be UTF-8\n");
            return wendle::ExitBadUsage;
        }
    }
    const int status = wendle::RunExportCommand(args, console);
    AwaitOtherThreads();
    return status;
}
