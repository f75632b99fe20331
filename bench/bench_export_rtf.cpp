// wendle-export from a 16 MiB Markdown file (the largest that loads) and from
// a 1 MiB one to RTF, against cmark and md4c turning the same file into HTML,
// all measured as processes in one run: time and peak memory, each beside its
// peer with the ratio. Then 16 MiB files of one shape each (millions of tiny
// paragraphs, one paragraph of links, one styled line, ...) to RTF on
// standard output beside md4c, the shapes a large document can take. md4c has no command-line program here, so this
// executable runs it itself when started with --md4c FILE.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <md4c-html.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/corpus_text.h"
#include "markdown/markdown_parser.h"
#include "reading/reading_rtf.h"
#include "text/atomic_file.h"
#include "text/document_text.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using wendle::bench::CorpusFolder;
using wendle::bench::CorpusText;
using wendle::bench::Seconds;
using wendle::bench::ReadFile;

constexpr std::size_t InputBytes = 16u * 1024u * 1024u;
constexpr int Runs = 5;

struct Measured {
    double seconds = -1;  // -1: could not start or failed; -2: stopped at its time limit
    double peakMiB = 0;   // the process's peak resident size
};

// Runs the program to its end with standard output to /dev/null (or stdoutPath);
// with limit, stops it after that many seconds.
Measured RunMeasured(const std::vector<std::string>& args, const char* stdoutPath = "/dev/null",
                     double limit = 0) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {};
    int status = 0;
    rusage usage{};
    if (limit > 0) {
        while (wait4(pid, &status, WNOHANG, &usage) == 0) {
            if (Seconds(Clock::now() - start) > limit) {
                kill(pid, SIGKILL);
                wait4(pid, &status, 0, &usage);
                return {-2, 0};
            }
            usleep(2000);
        }
    } else {
        wait4(pid, &status, 0, &usage);
    }
    const double seconds = Seconds(Clock::now() - start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return {seconds, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// The best time of runs runs, with the peak of the last.
Measured BestOf(const std::vector<std::string>& args, int runs = Runs, double limit = 0) {
    Measured best{1e30, 0};
    for (int i = 0; i < runs; ++i) {
        const Measured run = RunMeasured(args, "/dev/null", limit);
        if (run.seconds < 0) return run;
        best.seconds = std::min(best.seconds, run.seconds);
        best.peakMiB = run.peakMiB;
    }
    return best;
}

using MdHtml = int (*)(const MD_CHAR*, MD_SIZE, void (*)(const MD_CHAR*, MD_SIZE, void*), void*,
                       unsigned, unsigned);

void AppendOutput(const MD_CHAR* text, MD_SIZE size, void* out) {
    static_cast<std::string*>(out)->append(text, size);
}

// The md4c peer: the file to HTML on standard output, GitHub dialect (tables,
// task lists, strikethrough), as our parser reads it.
int RunMd4c(const char* path) {
    void* library = dlopen("libmd4c-html.so.0", RTLD_NOW);
    const auto mdHtml = library != nullptr ? reinterpret_cast<MdHtml>(dlsym(library, "md_html")) : nullptr;
    if (mdHtml == nullptr) return 3;
    const std::string source = ReadFile(path);
    std::string html;
    html.reserve(source.size() * 2);
    if (mdHtml(source.data(), static_cast<MD_SIZE>(source.size()), AppendOutput, &html, MD_DIALECT_GITHUB, 0) != 0)
        return 1;
    return fwrite(html.data(), 1, html.size(), stdout) == html.size() ? 0 : 1;
}

// Where the time goes inside one export, in process.
void PrintStages(const fs::path& input, const fs::path& output) {
    const auto t0 = Clock::now();
    const wendle::DocumentText text = wendle::LoadDocumentText(input.u16string());
    const auto t1 = Clock::now();
    const wendle::Document blocks = wendle::ParseMarkdown(text.text);
    const auto t2 = Clock::now();
    const std::string rtf = wendle::BuildReadingRtf(blocks);
    const auto t3 = Clock::now();
    wendle::WriteFileAtomically(output.u16string(), rtf);
    const auto t4 = Clock::now();
    std::printf("  stages: load %.3f s, parse %.3f s, RTF %.3f s, write %.3f s (%zu blocks, %.1f MiB RTF)\n",
                Seconds(t1 - t0), Seconds(t2 - t1), Seconds(t3 - t2), Seconds(t4 - t3), blocks.size(),
                static_cast<double>(rtf.size()) / (1024.0 * 1024.0));
}

// One size: ours to RTF on standard output beside md4c and cmark to HTML.
void CompareAt(const fs::path& self, const fs::path& exporter, const fs::path& work, std::size_t bytes) {
    const fs::path input = work / "input.md";
    const fs::path output = work / "output.rtf";
    double mebibytes = 0;
    {
        // Released before the runs: a child's peak counts what this process
        // held when it started the child.
        const std::string text = CorpusText(CorpusFolder(), bytes);
        std::ofstream(input, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        mebibytes = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    }
    std::printf("\ninput: %.2f MiB of the shared corpus, repeated; best of %d runs each\n", mebibytes, Runs);

    const Measured ours = BestOf({exporter.string(), input.string(), output.string()});
    const Measured oursStdout = BestOf({exporter.string(), input.string(), "-"});
    const Measured md4c = BestOf({self.string(), "--md4c", input.string()});
    const Measured cmark = BestOf({"cmark", input.string()});
    if (ours.seconds < 0 || oursStdout.seconds < 0) {
        std::printf("wendle-export failed\n");
        return;
    }
    std::printf("  %-42s %8s %10s %8s\n", "", "time", "peak", "x file");
    const auto row = [&](const char* what, const Measured& m) {
        if (m.seconds < 0) {
            std::printf("  %-42s not available\n", what);
            return;
        }
        std::printf("  %-42s %6.3f s %6.1f MiB %7.1fx\n", what, m.seconds, m.peakMiB, m.peakMiB / mebibytes);
    };
    row("wendle-export to RTF, a file (atomic)", ours);
    row("wendle-export to RTF, standard output", oursStdout);
    row("md4c to HTML", md4c);
    row("cmark to HTML", cmark);
    for (const auto& [name, peer] : {std::pair{"md4c", md4c}, std::pair{"cmark", cmark}}) {
        if (peer.seconds < 0) continue;
        std::printf("  against %-5s: time %.2fx theirs (stdout), memory %.2fx theirs\n", name,
                    oursStdout.seconds / peer.seconds, oursStdout.peakMiB / peer.peakMiB);
    }
}

// A piece of Markdown repeated to fill a file of about size bytes.
struct Shape {
    const char* name;
    const char* piece;
};

constexpr Shape Shapes[] = {
    {"para: \"a\\n\\n\", tiny paragraphs", "a\n\n"},
    {"links: \"[a](http://x.y)\\n\", one per line", "[a](http://x.y)\n"},
    {"linkpara: \"[ab](http://x) \", one paragraph", "[ab](http://x) "},
    {"styled: one long styled line", "word *em* **strong** `code` [link](http://x) "},
    {"short: \"*a* **b** `c` ~~d~~\\n\"", "*a* **b** `c` ~~d~~\n"},
    {"list: \"- item with a few words\\n\"", "- item with a few words\n"},
    {"word: one word of 16 MiB", "x"},
};

void CompareShapes(const fs::path& self, const fs::path& exporter, const fs::path& work) {
    constexpr int ShapeRuns = 3;
    std::printf("\n16 MiB of one shape each, to RTF on standard output; best of %d runs each\n", ShapeRuns);
    std::printf("  %-42s %8s %10s %8s %9s %8s\n", "", "time", "peak", "x file", "md4c", "x md4c");
    const fs::path input = work / "shape.md";
    for (const Shape& shape : Shapes) {
        double mebibytes = 0;
        {
            const std::string_view piece = shape.piece;
            std::string text;
            text.reserve(InputBytes);
            while (text.size() + piece.size() <= InputBytes) text += piece;
            std::ofstream(input, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
            mebibytes = static_cast<double>(text.size()) / (1024.0 * 1024.0);
        }
        const Measured ours = BestOf({exporter.string(), input.string(), "-"}, ShapeRuns);
        // md4c takes minutes over some shapes: it is stopped after a while.
        constexpr double PeerLimit = 30;
        const Measured md4c = BestOf({self.string(), "--md4c", input.string()}, ShapeRuns, PeerLimit);
        if (ours.seconds < 0) {
            std::printf("  %-42s wendle-export failed\n", shape.name);
            continue;
        }
        std::printf("  %-42s %6.3f s %6.1f MiB %7.1fx", shape.name, ours.seconds, ours.peakMiB,
                    ours.peakMiB / mebibytes);
        std::fflush(stdout);
        if (md4c.seconds == -2) {
            std::printf("  > %.0f s\n", PeerLimit);
        } else if (md4c.seconds < 0) {
            std::printf("   md4c not available\n");
        } else {
            std::printf(" %7.3f s %7.2fx\n", md4c.seconds, ours.seconds / md4c.seconds);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--md4c") == 0) return RunMd4c(argv[2]);

    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path exporter = self.parent_path().parent_path() / "tools" / "wendle-export";
    const fs::path corpus = CorpusFolder();
    if (!fs::is_directory(corpus) || CorpusText(corpus, 1024).empty() || !fs::exists(exporter)) {
        std::printf("needs the corpus at %s and %s\n", corpus.c_str(), exporter.c_str());
        return 1;
    }
    // One folder per run, so that two runs at once do not remove each other's files.
    const fs::path work = fs::temp_directory_path() / ("wendle-bench-export-rtf-" + std::to_string(getpid()));
    fs::create_directories(work);
    std::printf("wendle-export to RTF against md4c and cmark to HTML (ratios above 1: we take more)\n");
    CompareAt(self, exporter, work, InputBytes / 16);
    CompareAt(self, exporter, work, InputBytes);
    CompareShapes(self, exporter, work);
    // In this process, so last: it grows this process's heap.
    PrintStages(work / "input.md", work / "output.rtf");
    fs::remove_all(work);
    return 0;
}
