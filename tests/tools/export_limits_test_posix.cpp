// wendle-export at the edges of what the system gives it: files that report
// no size, signals in the middle of a write, an address space limit, threads
// refused. Each export is a child process; a signal may end it only when the
// signal was sent, never by itself.
#include <signal.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/reading/export_cli_fixture.h"
#include "tests/tools/export_child_posix.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;
using namespace wendle::testing;

constexpr const char* NotEnoughMemory = ": not enough memory to convert this document\n";

class ExportLimits : public ExportCli {
protected:
    std::vector<std::string> TemporaryFiles() const {
        std::vector<std::string> names;
        for (const std::string& name : Files()) {
            if (name.starts_with(".wendle-")) names.push_back(name);
        }
        return names;
    }

    ChildEnd Export(const fs::path& input, const fs::path& output, const ChildLimits& limits = {}) {
        return RunExporter(exporter_, {Utf8(input), Utf8(output)}, limits, folder_ / "streams");
    }

    // The corpus to about 16 MiB, cut after a line.
    std::string SixteenMebibytes() const {
        std::string text = JoinedCorpus(16 << 20);
        text.resize(text.rfind('\n', 16 << 20) + 1);
        return text;
    }
};

TEST_F(ExportLimits, KernelFilesThatReportNoSizeAreExported) {
    // Both report a size of 0 and hold text.
    const fs::path output = folder_ / "out.rtf";
    const std::string version = ReadFile("/proc/version");
    ASSERT_FALSE(version.empty());
    ChildEnd end = Export("/proc/version", output);
    EXPECT_EQ(end.exitCode, 0) << end.err;
    EXPECT_EQ(ReadFile(output), RtfOf(version));

    end = Export("/proc/self/status", output);
    EXPECT_EQ(end.exitCode, 0) << end.err;
    EXPECT_NE(ReadFile(output).find("wendle-export"), std::string::npos);  // its Name line
}

TEST_F(ExportLimits, EverySignalThatEndsTheExportRemovesTheTemporaryFile) {
    // About 5 MB of Rich Text: long enough to write that the signal lands
    // while the temporary file exists.
    std::string markdown;
    const std::string paragraph = "A paragraph with **bold** text and [a link](https://example.com/x).\n\n";
    while (markdown.size() < 2 * 1024 * 1024) markdown += paragraph;
    WriteFile(input_, markdown);
    const fs::path output = folder_ / "out.rtf";
    // A sanitizer's handlers for faults would report them as its own.
    std::string sanitizer = "ASAN_OPTIONS=" + Environment("ASAN_OPTIONS");
    sanitizer += ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:handle_sigtrap=0";
    // INT, TERM and the file-size limit have tests of their own.
    const int numbers[] = {SIGHUP,  SIGQUIT, SIGILL,   SIGTRAP,   SIGABRT, SIGBUS,    SIGFPE,        SIGUSR1,
                           SIGSEGV, SIGUSR2, SIGPIPE,  SIGALRM,   SIGXCPU, SIGVTALRM, SIGPROF,       SIGSYS,
                           SIGPOLL, SIGPWR,  SIGSTKFLT, SIGRTMIN, SIGRTMIN + 1, SIGRTMAX - 1, SIGRTMAX};
    for (const int number : numbers) {
        ChildLimits limits;
        limits.signal = number;
        limits.watchFolder = folder_;
        limits.environment = {sanitizer};
        ChildEnd end;
        for (int attempt = 0; attempt < 3 && !end.signalSent; ++attempt) {
            WriteFile(output, "previous export");
            end = Export(input_, output, limits);
        }
        ASSERT_TRUE(end.signalSent) << "the export always finished before signal " << number;
        EXPECT_EQ(end.signal, number) << "exit " << end.exitCode << " " << end.err;
        EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{}) << "signal " << number;
        EXPECT_EQ(ReadFile(output), "previous export") << "signal " << number;
    }
}

TEST_F(ExportLimits, AddressSpaceLimitGivesAMessageNeverASignal) {
    if (AddressSanitized()) GTEST_SKIP() << "the sanitizer's shadow memory takes any address space limit";
    const std::string markdown = SixteenMebibytes();
    if (markdown.size() < (15 << 20)) GTEST_SKIP() << testing::NoCorpusMessage();
    WriteFile(input_, markdown);
    const fs::path output = folder_ / "out.pdf";
    // 2 GiB is far more than the export uses (about 0.6 GB resident); 1 GiB
    // is about what it uses, and either suffices or is refused in words.
    for (const std::uint64_t limit : {std::uint64_t{2} << 30, std::uint64_t{1} << 30}) {
        WriteFile(output, "previous export");
        ChildLimits limits;
        limits.addressSpaceBytes = limit;
        const ChildEnd end = Export(input_, output, limits);
        EXPECT_EQ(end.signal, 0) << (limit >> 20) << " MiB: " << end.err;
        if (limit == std::uint64_t{2} << 30 || end.exitCode == 0) {
            EXPECT_EQ(end.exitCode, 0) << (limit >> 20) << " MiB: " << end.err;
            EXPECT_EQ(ReadFile(output).substr(0, 8), "%PDF-1.7");
        } else {
            EXPECT_EQ(end.exitCode, 1);
            EXPECT_EQ(end.err, "wendle-export: " + Utf8(output) + NotEnoughMemory);
            EXPECT_EQ(ReadFile(output), "previous export");
        }
        EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
    }
}

TEST_F(ExportLimits, RefusedThreadsGiveAMessageNeverASignal) {
    if (AddressSanitized()) GTEST_SKIP() << "the sanitizer's runtime must be the first library";
    const fs::path output = folder_ / "out.pdf";
    WriteFile(output, "previous export");
    ChildLimits limits;
    // The text layout library starts threads of its own to find fonts, and
    // ends the process when it cannot.
    limits.environment = {std::string("LD_PRELOAD=") + WENDLE_REFUSE_THREADS};
    const ChildEnd end = Export(input_, output, limits);
    EXPECT_EQ(end.signal, 0) << end.err;
    EXPECT_EQ(end.exitCode, 1);
    EXPECT_EQ(end.err, "wendle-export: " + Utf8(output) + NotEnoughMemory);
    EXPECT_EQ(ReadFile(output), "previous export");
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

}  // namespace
}  // namespace wendle
