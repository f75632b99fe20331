// wendle-export on small files whose links could make the model and the
// output grow as text times target: each run is a child process whose
// resident memory is watched and which is stopped past 1 GiB.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "docx/document_xml.h"
#include "pdf/pdf_export.h"
#include "reading/reading_rtf.h"
#include "reading/rtf_runs.h"
#include "tests/reading/run_process.h"
#include "tests/support/test_files.h"

extern char** environ;

namespace wendle {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t MemoryLimit = std::uint64_t{1} << 30;

struct Watched {
    int exitCode = -1;
    bool stopped = false;          // passed MemoryLimit and was killed
    // The child's peak resident set as last seen while it ran. The kernel's
    // own figure for a spawned child starts from this process's size.
    std::uint64_t peakBytes = 0;
};

// key: "VmRSS:" (now) or "VmHWM:" (the peak so far).
std::uint64_t ResidentBytes(pid_t pid, std::string_view wanted = "VmRSS:") {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == wanted) {
            std::uint64_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

// outPath: where standard output goes; empty leaves it to this process's.
Watched RunWatched(const fs::path& program, std::vector<std::string> args, const fs::path& errPath,
                   const fs::path& outPath = {}) {
    // Leaks are not what is measured here, and fontconfig keeps a few bytes
    // that a sanitizer build would report as a failure of the PDF export.
    std::vector<std::string> variables;
    std::string sanitizer = "ASAN_OPTIONS=detect_leaks=0";
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text(*variable);
        if (text.starts_with("ASAN_OPTIONS=")) {
            sanitizer = std::string(text) + ":detect_leaks=0";
        } else {
            variables.emplace_back(text);
        }
    }
    variables.push_back(sanitizer);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const pid_t pid = testing::StartProcess(program, args, {}, outPath, errPath, envp.data());

    Watched watched;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) throw std::runtime_error("lost the child process");
        watched.peakBytes = std::max(watched.peakBytes, ResidentBytes(pid, "VmHWM:"));
        if (!watched.stopped && ResidentBytes(pid) > MemoryLimit) {
            watched.stopped = true;
            kill(pid, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    watched.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return watched;
}

std::string Repeat(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Long web targets, so that the PDF makes annotations for them too.
const std::string LongTarget = "https://example.com/" + Repeat("x", 200'000);

struct Shape {
    const char* name;
    std::string markdown;
    // Formats that may refuse the file, with the message they give.
    std::string rtfRefusal;
};

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes{
        // One link whose text changes style 40,000 times.
        {"StyledLink", "[" + Repeat("**b**c", 20'000) + "](" + LongTarget + ")\n", ""},
        // 20,000 references to one long definition: the Reading view would
        // hold the target 20,000 times and refuses; Word and PDF share it.
        {"References", "[r]: <" + LongTarget + ">\n\n" + Repeat("[a][r] ", 20'000) + "\n",
         std::string(RtfLinksTooLong)},
    };
    return shapes;
}

class ExportMemory : public ::testing::TestWithParam<std::tuple<std::size_t, const char*>> {};

TEST_P(ExportMemory, StaysWithinAGigabyteOrRefusesClearly) {
    const Shape& shape = Shapes()[std::get<0>(GetParam())];
    const std::string format = std::get<1>(GetParam());
    const fs::path folder(testing::FreshFolder(std::string("export-memory-") + shape.name + "-" + format));
    const fs::path self = fs::read_symlink("/proc/self/exe");
    fs::path exporter = self.parent_path().parent_path().parent_path() / "tools" / "wendle-export";
    const fs::path input = folder / "input.md";
    const fs::path output = folder / ("output." + format);
    testing::WriteBytes(input.string(), shape.markdown);

    const Watched run = RunWatched(exporter, {input.string(), output.string()}, folder / "stderr.txt");
    ASSERT_FALSE(run.stopped) << "passed 1 GiB of memory";
    EXPECT_LT(run.peakBytes, MemoryLimit);
    const std::string err = testing::ReadBytes(folder / "stderr.txt");
    if (format == "rtf" && !shape.rtfRefusal.empty()) {
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(err.find(shape.rtfRefusal), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(output));
        return;
    }
    ASSERT_EQ(run.exitCode, 0) << err;
    // Text and structure, not the target once per run or per reference.
    const std::uintmax_t limit = format == "pdf" ? 64 * shape.markdown.size() : 4 * shape.markdown.size();
    EXPECT_LT(fs::file_size(output), limit);
}

// Rich Text and Word are written as the parser goes, to standard output and
// to files alike: millions of tiny paragraphs never stand in memory as one
// document (which took some 60 times the file).
TEST(ExportMemoryStreamed, TinyParagraphsWrittenAsParsed) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps freed memory, which is what this measures";
#endif
    const fs::path folder(testing::FreshFolder("export-memory-streamed"));
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path exporter = self.parent_path().parent_path().parent_path() / "tools" / "wendle-export";
    const fs::path input = folder / "input.md";
    const std::string markdown = Repeat("a\n\n", (std::size_t{8} << 20) / 3);
    testing::WriteBytes(input.string(), markdown);

    for (const char* output : {"-", "file.rtf", "file.docx"}) {
        SCOPED_TRACE(output);
        const bool toStandardOutput = std::string_view(output) == "-";
        const fs::path written = folder / (toStandardOutput ? "out.rtf" : output);
        const Watched run = toStandardOutput
                                ? RunWatched(exporter, {input.string(), "-"}, folder / "stderr.txt", written)
                                : RunWatched(exporter, {input.string(), written.string()}, folder / "stderr.txt");
        ASSERT_FALSE(run.stopped) << "passed 1 GiB of memory";
        ASSERT_EQ(run.exitCode, 0) << testing::ReadBytes(folder / "stderr.txt");
        EXPECT_LT(run.peakBytes, 20 * markdown.size());
        if (written.extension() != ".rtf") continue;
        // Every paragraph, the last without its \par.
        const std::string rtf = testing::ReadBytes(written);
        std::size_t paragraphs = 0;
        for (std::size_t at = rtf.find("{a}\\par "); at != std::string::npos; at = rtf.find("{a}\\par ", at + 1)) {
            ++paragraphs;
        }
        EXPECT_EQ(paragraphs + 1, markdown.size() / 3);
        EXPECT_TRUE(rtf.ends_with("{a}}"));
    }
}

// A PDF is laid out as the parser goes too, and put together without
// holding anything twice: beyond the size of the file, the peak stays
// within a few tens of times the Markdown. Tiny paragraphs took
// some 90 times it when the model was held whole; a link a line, whose
// annotations are about a hundred bytes each, some 50 times it when they and
// what the layout left free were held again while the file was assembled.
TEST(ExportMemoryStreamed, PdfBeyondTheFile) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps freed memory, which is what this measures";
#endif
    struct Case {
        const char* name;
        std::string_view line;
        std::size_t bytesPerMarkdownByte;
    };
    const Case cases[] = {
        {"tiny-paragraphs", "a\n\n", 64},
        {"one-link-a-line", "[a](http://x.y)\n", 40},
    };
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path exporter = self.parent_path().parent_path().parent_path() / "tools" / "wendle-export";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder(testing::FreshFolder(std::string("export-memory-pdf-") + c.name));
        const fs::path input = folder / "input.md";
        const fs::path output = folder / "output.pdf";
        const std::string markdown = Repeat(c.line, (std::size_t{2} << 20) / c.line.size());
        testing::WriteBytes(input.string(), markdown);

        const Watched run = RunWatched(exporter, {input.string(), output.string()}, folder / "stderr.txt");
        ASSERT_FALSE(run.stopped) << "passed 1 GiB of memory";
        ASSERT_EQ(run.exitCode, 0) << testing::ReadBytes(folder / "stderr.txt");
        EXPECT_LT(run.peakBytes, fs::file_size(output) + c.bytesPerMarkdownByte * markdown.size());
    }
}

// The pages drawn wait packed for the file, which is then written a piece at
// a time: code blocks of short lines, which draw some fifty times their
// Markdown in page text, peaked at 1.4 times the file when the pages and
// then the file were held as they are, and 1.6 GB for 16 MiB of them.
TEST(ExportMemoryStreamed, PdfPagesWaitPacked) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps freed memory, which is what this measures";
#endif
    const fs::path folder(testing::FreshFolder("export-memory-pdf-pages"));
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path exporter = self.parent_path().parent_path().parent_path() / "tools" / "wendle-export";
    const fs::path input = folder / "input.md";
    const fs::path output = folder / "output.pdf";
    const std::string block = "```\n" + Repeat("a\n", 200) + "```\n";
    testing::WriteBytes(input.string(), Repeat(block, (std::size_t{4} << 20) / block.size()));

    const Watched run = RunWatched(exporter, {input.string(), output.string()}, folder / "stderr.txt");
    ASSERT_FALSE(run.stopped) << "passed 1 GiB of memory";
    ASSERT_EQ(run.exitCode, 0) << testing::ReadBytes(folder / "stderr.txt");
    EXPECT_LT(run.peakBytes, fs::file_size(output) / 2);
}

// A Markdown table of columns columns with "|x" cells, rows body rows.
std::string WideTable(std::size_t columns, std::size_t rows) {
    return Repeat("|h", columns) + "|\n" + Repeat("|-", columns) + "|\n" + Repeat(Repeat("|x", columns) + "|\n", rows);
}

// 16 MiB of a 40-column table, 8 million cells of a few hundred bytes of
// markup each in every format: Rich Text took 3.3 GB to write 1.5 GB, PDF
// 1.9 GB, and Word wrote a 1.7 GB body. Each format refuses it before
// writing, with only the parsed table in memory.
TEST(ExportMemoryTables, WideLongTableIsRefusedEarly) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer doubles what the parsed table takes, which is what this measures";
#endif
    const fs::path folder(testing::FreshFolder("export-memory-wide-table"));
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path exporter = self.parent_path().parent_path().parent_path() / "tools" / "wendle-export";
    const fs::path input = folder / "input.md";
    testing::WriteBytes(input.string(), WideTable(40, 204'000));
    const std::pair<const char*, std::string_view> formats[] = {
        {"rtf", RtfTablesTooLarge}, {"docx", WordTablesTooLarge}, {"pdf", PdfTablesTooLarge}};
    for (const auto& [format, refusal] : formats) {
        SCOPED_TRACE(format);
        const fs::path output = folder / (std::string("output.") + format);
        const Watched run = RunWatched(exporter, {input.string(), output.string()}, folder / "stderr.txt");
        ASSERT_FALSE(run.stopped) << "passed 1 GiB of memory";
        EXPECT_EQ(run.exitCode, 1);
        const std::string err = testing::ReadBytes(folder / "stderr.txt");
        EXPECT_NE(err.find(refusal), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(output));
    }
}

// Under the markup budget, a long table's Rich Text leaves row by row as the
// parser's blocks do, rather than as one string of the whole table (which
// held some 200 times the file).
TEST(ExportMemoryTables, LongTableRichTextLeavesRowByRow) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps freed memory, which is what this measures";
#endif
    const fs::path folder(testing::FreshFolder("export-memory-long-table"));
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path exporter = self.parent_path().parent_path().parent_path() / "tools" / "wendle-export";
    const fs::path input = folder / "input.md";
    const fs::path output = folder / "output.rtf";
    const std::string markdown = WideTable(40, 25'000);
    testing::WriteBytes(input.string(), markdown);
    const Watched run = RunWatched(exporter, {input.string(), output.string()}, folder / "stderr.txt");
    ASSERT_FALSE(run.stopped) << "passed 1 GiB of memory";
    ASSERT_EQ(run.exitCode, 0) << testing::ReadBytes(folder / "stderr.txt");
    EXPECT_GT(fs::file_size(output), 80 * markdown.size());
    EXPECT_LT(run.peakBytes, 60 * markdown.size());
}

INSTANTIATE_TEST_SUITE_P(Shapes, ExportMemory,
                         ::testing::Combine(::testing::Values(std::size_t{0}, std::size_t{1}),
                                            ::testing::Values("rtf", "docx", "pdf")),
                         [](const auto& param) {
                             return std::string(Shapes()[std::get<0>(param.param)].name) + "_" +
                                    std::get<1>(param.param);
                         });

}  // namespace
}  // namespace wendle
