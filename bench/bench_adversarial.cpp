// Every adversarial shape at 16 MiB (the largest file that loads) through
// wendle-export to each of RTF, .docx and PDF, as a user would run it: one
// fresh process per run, its wall time and peak resident size, and what came
// of it. The shapes are those the other benchmarks stress one writer with,
// and those that once took one of them past a minute or a gigabyte, or come
// near it: a fenced code block of 8 million short lines, 4 million hard
// breaks in one paragraph, a 40-column table of 200,000 rows, one whose
// cells hold a word too long for their column, a 40-column table of rows
// that hold only a pipe. A run is stopped past MemoryLimit or TimeLimit, so
// that a shape that runs away cannot take the machine with it. Last, a file
// that reports a size of 0 but holds text (/proc/version, where there is
// one) must export as that text.
//
//   wendle-bench-adversarial [WORD...]   only the shapes whose name holds a WORD
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/child_process.h"
#include "bench/corpus_text.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using wendle::bench::Seconds;

constexpr std::size_t InputBytes = std::size_t{16} << 20;
// Past these a run is stopped: the goal is a minute and a gibibyte.
constexpr double TimeLimit = 120;
constexpr std::uint64_t MemoryLimit = std::uint64_t{2} << 30;

// unit repeated, cut at the end of the last whole unit that fits in size.
std::string Repeat(std::string_view unit, std::size_t size) {
    std::string text;
    text.reserve(size);
    while (text.size() + unit.size() <= size) text += unit;
    return text;
}

// A table of columns columns whose body rows are row, up to size.
std::string Table(int columns, std::string_view headerCell, std::string_view row, std::size_t size) {
    std::string text;
    for (int i = 0; i < columns; ++i) text += "|" + std::string(headerCell);
    text += "|\n";
    for (int i = 0; i < columns; ++i) text += "|-";
    text += "|\n";
    return text + Repeat(row, size - text.size());
}

std::string Cells(int columns, std::string_view cell) {
    std::string row;
    for (int i = 0; i < columns; ++i) row += "|" + std::string(cell);
    return row + "|\n";
}

struct Shape {
    const char* name;
    std::function<std::string(std::size_t)> make;  // at most this many bytes
};

std::vector<Shape> Shapes() {
    return {
        {"real-world corpus", [](std::size_t n) {
             return wendle::bench::CorpusText(wendle::bench::CorpusFolder(), n);
         }},
        {"one-letter paragraphs", [](std::size_t n) { return Repeat("a\n\n", n); }},
        {"numbered paragraphs", [](std::size_t n) {
             std::string text;
             for (std::size_t i = 0;; ++i) {
                 const std::string paragraph = "p" + std::to_string(i) + "\n\n";
                 if (text.size() + paragraph.size() > n) return text;
                 text += paragraph;
             }
         }},
        {"one link per line", [](std::size_t n) { return Repeat("[a](http://x.y)\n", n); }},
        {"distinct links", [](std::size_t n) {
             std::string text;
             for (std::size_t i = 0;; ++i) {
                 const std::string line = "[a](http://x.y/" + std::to_string(i) + ")\n";
                 if (text.size() + line.size() > n) return text;
                 text += line;
             }
         }},
        {"links in one paragraph", [](std::size_t n) { return Repeat("[ab](http://x) ", n); }},
        {"links, 20 to a paragraph", [](std::size_t n) {
             return Repeat(Repeat("[link text](https://example.com/a) ", 20 * 36) + "\n\n", n);
         }},
        {"short styled lines", [](std::size_t n) { return Repeat("*a* **b** `c` ~~d~~\n", n); }},
        {"one long styled line", [](std::size_t n) {
             return Repeat("word *em* **strong** `code` [link](http://x) ", n);
         }},
        {"list items", [](std::size_t n) { return Repeat("- item with a few words\n", n); }},
        {"one unbroken word", [](std::size_t n) { return Repeat("x", n); }},
        {"code block, 8 M lines", [](std::size_t n) { return "```\n" + Repeat("a\n", n - 8) + "```\n"; }},
        {"hard breaks, 4 M lines", [](std::size_t n) { return Repeat("a  \n", n); }},
        {"3-column table rows", [](std::size_t n) {
             return Table(3, "a", "| cell one | **two** | `3` |\n", n);
         }},
        {"40-column styled table", [](std::size_t n) { return Table(40, "h", Cells(40, "*x* `y`"), n); }},
        {"40-column, 8-letter cells", [](std::size_t n) { return Table(40, "h", Cells(40, " abcdefgh "), n); }},
        {"40x200,000 table of |x", [](std::size_t n) { return Table(40, "h", Cells(40, "x"), n); }},
        {"40 columns, rows of |", [](std::size_t n) { return Table(40, "h", "|\n", n); }},
    };
}

struct Run {
    double seconds = 0;
    double peakMiB = 0;
    int exitCode = -1;
    bool outOfTime = false;
    bool outOfMemory = false;
    std::uintmax_t outputBytes = 0;
    std::string message;  // the last line of standard error
};

// key: "VmRSS:" (now) or "VmHWM:" (the peak so far).
std::uint64_t ResidentBytes(pid_t pid, std::string_view wanted) {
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

// wendle-export input output, watched: stopped past TimeLimit or MemoryLimit.
// The kernel's peak for a spawned child starts from this process's peak,
// which is therefore brought down to what this process holds now (a few
// MiB) first.
Run Export(const fs::path& exporter, const fs::path& input, const fs::path& output, const fs::path& err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string args[] = {exporter.string(), input.string(), output.string()};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), nullptr};
    std::error_code ignored;
    fs::remove(output, ignored);
    Run run;
    std::ofstream("/proc/self/clear_refs") << "5";
    std::uint64_t seenPeak = 0;
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.message = "could not start " + exporter.string();
        return run;
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        seenPeak = std::max(seenPeak, ResidentBytes(pid, "VmHWM:"));
        if (!run.outOfTime && !run.outOfMemory) {
            run.outOfTime = Seconds(Clock::now() - start) > TimeLimit;
            run.outOfMemory = ResidentBytes(pid, "VmRSS:") > MemoryLimit;
            if (run.outOfTime || run.outOfMemory) kill(pid, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.seconds = Seconds(Clock::now() - start);
    run.peakMiB = std::max(static_cast<double>(usage.ru_maxrss) / 1024, static_cast<double>(seenPeak) / (1024 * 1024));
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.outputBytes = fs::exists(output, ignored) ? fs::file_size(output, ignored) : 0;
    // The last line, without the program's name and the file it names.
    std::ifstream messages(err);
    for (std::string line; std::getline(messages, line);) {
        if (!line.empty()) run.message = line;
    }
    for (const std::string& prefix : {"wendle-export: " + output.string() + ": ", std::string("wendle-export: ")}) {
        if (run.message.starts_with(prefix)) {
            run.message.erase(0, prefix.size());
            break;
        }
    }
    fs::remove(output, ignored);
    return run;
}

constexpr const char* Extensions[] = {"rtf", "docx", "pdf"};

// "12.34 s  620 MiB", with a mark for a run that did not write its file.
std::string Cell(const Run& run) {
    char text[64];
    if (run.outOfTime) {
        std::snprintf(text, sizeof text, "> %3.0f s  stopped", TimeLimit);
    } else if (run.outOfMemory) {
        std::snprintf(text, sizeof text, "%6.2f s > %.0f GiB", run.seconds, static_cast<double>(MemoryLimit >> 30));
    } else {
        std::snprintf(text, sizeof text, "%6.2f s %5.0f MiB%s", run.seconds, run.peakMiB, run.exitCode == 0 ? " " : "*");
    }
    return text;
}

bool Wanted(const char* name, int argc, char** argv) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i) {
        if (std::strstr(name, argv[i]) != nullptr) return true;
    }
    return false;
}

// A file that reports a size of 0 but holds text, where the system has one.
void SizeZeroFile(const fs::path& exporter, const fs::path& work) {
    const fs::path special = "/proc/version";
    struct stat info {};
    if (stat(special.c_str(), &info) != 0 || info.st_size != 0) {
        std::printf("\nno file here reports a size of 0 while holding text (%s): not measured\n", special.c_str());
        return;
    }
    const std::size_t holds = wendle::bench::ReadFile(special).size();
    std::printf("\n%s reports a size of 0 and holds %zu bytes of text; exported straight from it:\n",
                special.c_str(), holds);
    for (const char* extension : Extensions) {
        const Run run = Export(exporter, special, work / (std::string("special.") + extension), work / "err.txt");
        std::printf("  %-5s %s, exit %d, %ju bytes written%s%s\n", extension, Cell(run).c_str(), run.exitCode,
                    run.outputBytes, run.message.empty() ? "" : ": ", run.message.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path exporter = self.parent_path().parent_path() / "tools" / "wendle-export";
    if (!fs::exists(exporter)) {
        std::printf("needs %s\n", exporter.c_str());
        return 1;
    }
    const fs::path work = fs::temp_directory_path() / ("wendle-bench-adversarial-" + std::to_string(getpid()));
    fs::create_directories(work);
    std::printf("every shape at 16 MiB through wendle-export to a file, one fresh process per run: wall time\n"
                "and peak resident size; * = exit status not 0 (its message below); a run is stopped past\n"
                "%.0f s or %.0f GiB resident\n",
                TimeLimit, static_cast<double>(MemoryLimit >> 30));
    std::printf("  %-26s %-18s %-18s %-18s\n", "shape", "RTF", ".docx", "PDF");
    std::vector<std::string> notes;
    std::vector<std::string> sizes;  // the files written, a line per shape
    for (const Shape& shape : Shapes()) {
        if (!Wanted(shape.name, argc, argv)) continue;
        const fs::path input = work / "shape.md";
        {
            const std::string text = shape.make(InputBytes);
            if (text.empty()) {
                std::printf("  %-26s no input (the corpus is missing)\n", shape.name);
                continue;
            }
            std::ofstream(input, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        }
        std::printf("  %-26s", shape.name);
        char line[160];
        int used = std::snprintf(line, sizeof line, "  %-26s", shape.name);
        for (const char* extension : Extensions) {
            const Run run = Export(exporter, input, work / (std::string("out.") + extension), work / "err.txt");
            std::printf(" %-18s", Cell(run).c_str());
            used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), " %15.1f MiB",
                                  static_cast<double>(run.outputBytes) / (1024.0 * 1024.0));
            if (run.exitCode != 0 && !run.outOfTime && !run.outOfMemory) {
                notes.push_back(std::string(shape.name) + ", " + extension + ": exit " +
                                std::to_string(run.exitCode) + ": " + run.message);
            }
        }
        std::printf("\n");
        sizes.emplace_back(line);
        fs::remove(input);
    }
    for (const std::string& note : notes) std::printf("  * %s\n", note.c_str());
    std::printf("\nthe files written (0: none)\n");
    std::printf("  %-26s %-18s %-18s %-18s\n", "shape", "RTF", ".docx", "PDF");
    for (const std::string& line : sizes) std::printf("%s\n", line.c_str());
    if (Wanted("size 0", argc, argv)) SizeZeroFile(exporter, work);
    fs::remove_all(work);
    return 0;
}
