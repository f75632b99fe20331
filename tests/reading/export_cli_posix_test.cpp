// wendle-export with what only POSIX systems hand it: pipes, FIFOs and
// devices as input and output, symbolic links, signals and file-size limits.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "tests/reading/export_cli_fixture.h"

extern char** environ;

namespace wendle {
namespace {

namespace fs = std::filesystem;
using namespace wendle::testing;

class ExportCliPosix : public ExportCli {
protected:
    // Runs a sh script with $0 the exporter and $1... the given arguments.
    ProcessResult Shell(const std::string& script, const std::vector<std::string>& args) {
        std::vector<std::string> all{"-c", script, Utf8(exporter_)};
        all.insert(all.end(), args.begin(), args.end());
        return RunProcess("/bin/sh", all, {}, folder_ / "streams");
    }

    std::vector<std::string> TemporaryFiles() const {
        std::vector<std::string> names;
        for (const std::string& name : Files()) {
            if (name.rfind(".wendle-", 0) == 0) names.push_back(name);
        }
        return names;
    }
};

bool IsFifo(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

TEST_F(ExportCliPosix, InputWithoutASizeIsReadToItsEnd) {
    const fs::path fifo = folder_ / "in.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path output = folder_ / "out.rtf";
    const struct {
        const char* name;
        std::string script;
    } cases[] = {
        {"a FIFO", R"(cat "$1" > "$3" & exec "$0" "$3" "$2")"},
        {"/dev/stdin from a pipe", R"(cat "$1" | "$0" /dev/stdin "$2")"},
    };
    for (const auto& c : cases) {
        fs::remove(output);
        const auto result = Shell(c.script, {Utf8(input_), Utf8(output), Utf8(fifo)});
        EXPECT_EQ(result.exitCode, 0) << c.name << ": " << result.err;
        EXPECT_EQ(ReadFile(output), RtfOf(Sample)) << c.name;
    }
}

TEST_F(ExportCliPosix, EndlessInputStopsAtTheSizeLimit) {
    const auto result = Run({"/dev/zero", Utf8(folder_ / "out.rtf")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "wendle-export: /dev/zero: Wendlesmarch Markdown opens files up to 16 MiB.\n");
    EXPECT_EQ(Files(), std::vector<std::string>{"in.md"});
}

// A FIFO or a device as the target is written into and stays what it was. The
// device is a private copy of /dev/null, made where mknod is allowed.
TEST_F(ExportCliPosix, FifoOrDeviceTargetIsWrittenIntoNotReplaced) {
    const fs::path fifo = folder_ / "out.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path captured = folder_ / "captured.rtf";
    const auto result = Shell(R"(timeout 5 cat "$2" > "$3" & "$0" --to rtf "$1" "$2"; s=$?; wait; exit $s)",
                              {Utf8(input_), Utf8(fifo), Utf8(captured)});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(IsFifo(fifo));
    EXPECT_EQ(ReadFile(captured), RtfOf(Sample));

    const fs::path device = folder_ / "null";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        const auto toDevice = Run({"--to", "rtf", Utf8(input_), Utf8(device)});
        EXPECT_EQ(toDevice.exitCode, 0) << toDevice.err;
        struct stat info {};
        EXPECT_TRUE(::lstat(device.c_str(), &info) == 0 && S_ISCHR(info.st_mode));
    }
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

// The file a link leads to is replaced; the link stays a link.
TEST_F(ExportCliPosix, SymbolicLinkTargetReplacesTheFileItLeadsTo) {
    fs::create_directory(folder_ / "real");
    WriteFile(folder_ / "real" / "old.rtf", "previous export");
    fs::create_symlink("real/old.rtf", folder_ / "link.rtf");
    fs::create_symlink("real/new.rtf", folder_ / "dangling.rtf");
    for (const char* link : {"link.rtf", "dangling.rtf"}) {
        const auto result = Run({Utf8(input_), Utf8(folder_ / link)});
        EXPECT_EQ(result.exitCode, 0) << link << ": " << result.err;
        EXPECT_TRUE(fs::is_symlink(folder_ / link)) << link;
    }
    EXPECT_EQ(ReadFile(folder_ / "real" / "old.rtf"), RtfOf(Sample));
    EXPECT_EQ(ReadFile(folder_ / "real" / "new.rtf"), RtfOf(Sample));
    std::vector<std::string> real;
    for (const auto& entry : fs::directory_iterator(folder_ / "real")) real.push_back(Utf8(entry.path().filename()));
    std::sort(real.begin(), real.end());
    EXPECT_EQ(real, (std::vector<std::string>{"new.rtf", "old.rtf"}));
}

// Starts the exporter, sends it a signal as soon as its temporary file
// appears, and returns its wait status; -1 when it finished first.
int SignalDuringTheWrite(const fs::path& exporter, const std::vector<std::string>& args, const fs::path& folder,
                         int number) {
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CREATE) < 0) return -2;
    std::vector<std::string> all{exporter.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The signal's default action in the child, whatever the test runner has.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, number);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        ::close(watch);
        return -2;
    }
    bool sent = false;
    alignas(inotify_event) char buffer[4096];
    while (!sent) {
        // Every export creates its temporary file; the time-out only guards
        // against an export that fails before it.
        pollfd ready{watch, POLLIN, 0};
        if (::poll(&ready, 1, 10000) <= 0) break;
        const ssize_t got = ::read(watch, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (ssize_t at = 0; at < got && !sent;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && std::string(event->name).rfind(".wendle-", 0) == 0) {
                ::kill(pid, number);
                sent = true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? -1 : status;
}

TEST_F(ExportCliPosix, SignalDuringTheWriteRemovesTheTemporaryFile) {
    // About 5 MB of Rich Text: long enough to write that the signal lands
    // while the temporary file exists.
    std::string markdown;
    const std::string paragraph = "A paragraph with **bold** text and [a link](https://example.com/x).\n\n";
    while (markdown.size() < 2 * 1024 * 1024) markdown += paragraph;
    WriteFile(input_, markdown);
    const fs::path output = folder_ / "out.rtf";
    WriteFile(output, "previous export");
    for (const int number : {SIGTERM, SIGINT}) {
        int status = -1;
        for (int attempt = 0; attempt < 3 && status == -1; ++attempt) {
            status = SignalDuringTheWrite(exporter_, {Utf8(input_), Utf8(output)}, folder_, number);
            if (status == -1) WriteFile(output, "previous export");
        }
        ASSERT_NE(status, -2) << "could not start the exporter";
        ASSERT_NE(status, -1) << "the export always finished before the signal";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << "wait status " << status;
        EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
        EXPECT_EQ(ReadFile(output), "previous export");
    }
}

TEST_F(ExportCliPosix, FileSizeLimitIsAFailedWrite) {
    std::string markdown;
    while (markdown.size() < 256 * 1024) markdown += Sample;
    WriteFile(input_, markdown);
    const fs::path output = folder_ / "out.rtf";
    WriteFile(output, "previous export");
    // 64 blocks: at most 64 KiB, whatever the shell's block size.
    const auto result = Shell(R"(ulimit -f 64 && exec "$0" "$1" "$2")", {Utf8(input_), Utf8(output)});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind("wendle-export: " + Utf8(output) + ": Could not save the output file: ", 0), 0u)
        << result.err;
    EXPECT_EQ(ReadFile(output), "previous export");
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

}  // namespace
}  // namespace wendle
