/*
 * Runs the exporter as a child process under the given limits and reports how it ended and what it
 * wrote to its error stream. Arguments, environment and the folder watch are all prepared before
 * the fork, so that the child only redirects its streams, applies its limits and executes the
 * program. The parent, if a signal is wanted, waits for the temporary file to appear and sends it,
 * then collects the child and reads the error text from a file in the scratch folder, which must
 * already exist.
 */
#include "tests/tools/export_child_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace wendle::testing {

// GCC defines the macro, while Clang answers through __has_feature. That test is nested because a
// compiler without __has_feature could not parse it in the same condition.
bool AddressSanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

namespace {

// Blocks until a ".wendle-" file is created in the watched folder, or 20 s.
bool AwaitTemporaryFile(int watch) {
    // Aligned because the events are read in place through a cast pointer.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        pollfd ready{watch, POLLIN, 0};
        if (::poll(&ready, 1, 20000) <= 0) return false;
        const ssize_t got = ::read(watch, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        // One read can return several events. Each is a fixed header and len bytes of name,
        // padding included, so a 16-byte header with a name padded to 16 moves on by 32.
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && std::string_view(event->name).starts_with(".wendle-")) return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

}  // namespace

ChildEnd RunExporter(const std::filesystem::path& exporter, const std::vector<std::string>& args,
                     const ChildLimits& limits, const std::filesystem::path& scratch) {
    const std::string errPath = (scratch / "stderr.txt").string();
    std::vector<std::string> all{exporter.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of all, which must not change or go away before the
    // exec. The same holds for variables and envp.
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The added variables take the place of those of the same name.
    std::vector<std::string> variables = limits.environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text(*variable);
        // Keeps the '=' in the name, so that an added PATH=... replaces PATH but not PATHEXT.
        const std::string_view name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& added : limits.environment) replaced = replaced || added.starts_with(name);
        if (!replaced) variables.emplace_back(text);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    int watch = -1;
    if (limits.signal != 0) {
        // Watching starts before the fork, or a file created early could be missed. The
        // close-on-exec flag keeps the descriptor out of the exporter.
        watch = ::inotify_init1(IN_CLOEXEC);
        if (watch < 0 || ::inotify_add_watch(watch, limits.watchFolder.c_str(), IN_CREATE) < 0) {
            throw std::runtime_error("inotify");
        }
    }
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        // Only async-signal-safe calls until exec.
        const int in = ::open("/dev/null", O_RDONLY);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Status 126 means that the setup failed, 127 that the program could not be executed.
        if (in < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (limits.addressSpaceBytes != 0) {
            // Limits survive the exec, so this one binds the exporter from its start.
            const rlimit space{limits.addressSpaceBytes, limits.addressSpaceBytes};
            if (::setrlimit(RLIMIT_AS, &space) != 0) ::_exit(126);
        }
        // The signal's default action and an empty mask, whatever the
        // test runner has.
        if (limits.signal != 0) ::signal(limits.signal, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ChildEnd end;
    if (watch >= 0) {
        if (AwaitTemporaryFile(watch)) {
            ::kill(pid, limits.signal);
            // Says only that the signal was sent. The child is not yet waited for, so its process
            // id cannot have passed to another process.
            end.signalSent = true;
        }
        ::close(watch);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Only one of the two applies, and the other field keeps its default: -1 for exitCode, 0 for
    // signal.
    if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    // Read after the child has ended, when its error text is complete.
    std::ifstream in(errPath, std::ios::binary);
    end.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return end;
}

}  // namespace wendle::testing
