// Export to Word, measured in one run: about 1 MiB of the shared corpus
// against pandoc on the same text; then, in fresh processes (this executable
// with --growth FILE FILE ROUNDS, or --child FILE RUNS), the real-world corpus
// and the adversarial shapes at 1, 4 and 16 MiB: processor time, the growth of
// the time from 1 to 4 MiB (linear is 4), and the peak resident size as a
// multiple of the file. Fresh processes keep one shape from inheriting the
// heap that an earlier one grew.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/corpus_text.h"
#include "docx/word_export.h"
#include "text/document_text.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using wendle::bench::CorpusFolder;
using wendle::bench::CorpusText;
using wendle::bench::Seconds;

constexpr std::size_t kMiB = 1024 * 1024;

std::u16string Wide(const std::string& path) { return std::u16string(path.begin(), path.end()); }

// Load, then parse and export block by block, as the exporter does for a
// file.
void Export(const std::string& input, const std::string& output) {
    const wendle::DocumentText text = wendle::LoadDocumentText(Wide(input));
    wendle::ExportMarkdownAsWordDocument(Wide(output), text.text);
}

double ExportSeconds(const std::string& input, const std::string& output) {
    const auto start = Clock::now();
    Export(input, output);
    return Seconds(Clock::now() - start);
}

double BestOf(int runs, const std::string& input, const std::string& output) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) best = std::min(best, ExportSeconds(input, output));
    return best;
}

// The process's processor time: on a shared machine it counts only the work
// itself, not the time other processes take the cores.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The child: best processor time of runs exports in seconds (-1 when the
// export refuses the document), then the peak resident size in KiB.
int Child(const std::string& input, int runs) {
    const std::string output = input + ".docx";
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const double start = CpuSeconds();
        try {
            Export(input, output);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            best = -1;
            break;
        }
        best = std::min(best, CpuSeconds() - start);
    }
    std::printf("%.6f %ld\n", best, wendle::bench::StatusKilobytes("VmHWM"));
    return 0;
}

struct Measured {
    double seconds = 0;
    double peakMiB = 0;
};

Measured MeasureChild(const std::string& input, int runs) {
    Measured measured;
    long peak = 0;
    const std::string printed = wendle::bench::RunSelf({"wendle-bench-docx", "--child", input, std::to_string(runs)});
    std::sscanf(printed.c_str(), "%lf %ld", &measured.seconds, &peak);
    measured.peakMiB = static_cast<double>(peak) / 1024;
    return measured;
}

// The child for a shape's growth: rounds of one export of each input taken
// in turn, so that both sizes see the processor alike; a line of seconds of
// processor time for each round.
int GrowthChild(const std::string& small, const std::string& large, int rounds) {
    wendle::bench::KeepHeap();
    const std::string inputs[2] = {small, large};
    for (int round = 0; round < rounds; ++round) {
        double seconds[2];
        for (int k = 0; k < 2; ++k) {
            const double start = CpuSeconds();
            Export(inputs[k], inputs[k] + ".docx");
            seconds[k] = CpuSeconds() - start;
        }
        std::printf("%.6f %.6f\n", seconds[0], seconds[1]);
    }
    return 0;
}

std::string Repeat(std::string_view unit, std::size_t size) {
    std::string text;
    text.reserve(size + unit.size());
    while (text.size() < size) text += unit;
    text.resize(size);
    text.resize(text.rfind('\n') + 1);
    return text;
}

struct Shape {
    const char* name;
    std::function<std::string(std::size_t)> make;
};

std::vector<Shape> Shapes(const fs::path& corpus) {
    return {
        {"real-world corpus", [corpus](std::size_t n) { return CorpusText(corpus, n); }},
        {"one-letter paragraphs", [](std::size_t n) { return Repeat("a\n\n", n); }},
        {"one link per line", [](std::size_t n) { return Repeat("[a](http://x.y)\n", n); }},
        {"distinct links", [](std::size_t n) {
             std::string text;
             for (std::size_t i = 0; text.size() < n; ++i) text += "[a](http://x.y/" + std::to_string(i) + ")\n";
             return Repeat(text, n);
         }},
        {"short styled runs", [](std::size_t n) { return Repeat("*a* **b** `c` ~~d~~\n", n); }},
        {"one long line", [](std::size_t n) {
             std::string text = Repeat("word *em* **strong** `code` [link](http://x) \n", n);
             std::replace(text.begin(), text.end() - 1, '\n', ' ');
             return text;
         }},
        {"40-column table", [](std::size_t n) {
             std::string header = "|";
             for (int i = 0; i < 40; ++i) header += "h|";
             header += "\n|";
             for (int i = 0; i < 40; ++i) header += ":-:|";
             header += "\n";
             std::string row = "|";
             for (int i = 0; i < 40; ++i) row += "*x* `y`|";
             return header + Repeat(row + "\n", n - header.size());
         }},
    };
}

// The largest peak resident size of the children waited for so far, in MiB.
double ChildrenPeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

void RealWorldAgainstPandoc(const fs::path& corpus, const fs::path& work) {
    const std::string text = CorpusText(corpus, kMiB);
    const std::string input = (work / "corpus-1mib.md").string();
    std::ofstream(input, std::ios::binary) << text;
    const std::string ours = (work / "wendle.docx").string();
    const double wendleSeconds = BestOf(5, input, ours);
    std::printf("real-world %.2f MiB of corpus Markdown, wall-clock time:\n",
                static_cast<double>(text.size()) / kMiB);
    std::printf("  ExportWordDocument (load, parse, export)  %8.1f ms (best of 5), %.0f KiB .docx\n",
                wendleSeconds * 1e3, static_cast<double>(fs::file_size(ours)) / 1024);

    if (std::system("command -v pandoc >/dev/null 2>&1") != 0) {
        std::printf("  pandoc not installed: no ratio\n");
        return;
    }
    const std::string theirs = (work / "pandoc.docx").string();
    // Our export writes an image as a link with its description; pandoc gets
    // the same document with "![" as "[" so that it writes links too and does
    // not try to fetch the images. Concatenated files also put "---" lines
    // where pandoc would look for metadata; its Markdown reader is otherwise
    // the default one.
    std::string linksOnly = text;
    for (std::size_t at = linksOnly.find("!["); at != std::string::npos; at = linksOnly.find("![", at)) {
        linksOnly.erase(at, 1);
    }
    const std::string pandocInput = (work / "corpus-1mib-pandoc.md").string();
    std::ofstream(pandocInput, std::ios::binary) << linksOnly;
    const std::string command =
        "pandoc -f markdown-yaml_metadata_block -o '" + theirs + "' '" + pandocInput + "' 2>/dev/null";
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    const double pandocSeconds = Seconds(Clock::now() - start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("  pandoc failed (status %d)\n", status);
        return;
    }
    // Measured before any child of ours, so that the largest child is pandoc.
    const double pandocPeak = ChildrenPeakMiB();
    std::printf("  pandoc -o out.docx                        %8.1f ms, %.0f KiB .docx   ours is %.0fx as fast\n",
                pandocSeconds * 1e3, static_cast<double>(fs::file_size(theirs)) / 1024,
                pandocSeconds / wendleSeconds);
    const double filesMiB = static_cast<double>(text.size()) / kMiB;
    const double ourPeak = MeasureChild(input, 1).peakMiB;
    std::printf("  peak resident size: ours %.0f MiB (%.1fx the file), pandoc %.0f MiB (%.1fx); ours is %.1fx smaller\n",
                ourPeak, ourPeak / filesMiB, pandocPeak, pandocPeak / filesMiB, pandocPeak / ourPeak);
}

void Shapes(const fs::path& corpus, const fs::path& work) {
    std::printf("\nload, parse and export to .docx, processor time in fresh processes (1 and 4 MiB: 3 held to\n"
                "one processor, each 8 rounds of one export at each size in turn: the best time of each size;\n"
                "16 MiB: one run); growth = the median over rounds of 4 MiB time / 1 MiB time (linear is 4,\n"
                "the bound 4.5);\n"
                "peak = peak resident size of the process at 16 MiB, and as a multiple of the file\n");
    std::printf("  %-24s %9s %9s %7s %9s %9s %7s\n", "shape", "1 MiB", "4 MiB", "growth", "16 MiB", "peak", "x file");
    for (const Shape& shape : Shapes(corpus)) {
        Measured huge;
        double fileMiB = 0;
        const std::size_t sizes[] = {1, 4, 16};
        std::string inputs[3];
        for (int k = 0; k < 3; ++k) {
            const std::string text = shape.make(sizes[k] * kMiB);
            inputs[k] = (work / ("shape-" + std::to_string(sizes[k]) + ".md")).string();
            std::ofstream(inputs[k], std::ios::binary) << text;
            fileMiB = static_cast<double>(text.size()) / kMiB;
        }
        // On a shared host a virtual processor's speed changes from second to
        // second and differs from its neighbours' (up to twice, as its
        // physical core is busy with other guests or not), so the two sizes
        // are timed in turn on one processor: three children of eight rounds.
        wendle::bench::GrowthSamples samples;
        {
            const wendle::bench::OneProcessor sameProcessor;
            for (int attempt = 0; attempt < 3; ++attempt) {
                samples.AddPrinted(
                    wendle::bench::RunSelf({"wendle-bench-docx", "--growth", inputs[0], inputs[1], "8"}));
            }
        }
        huge = MeasureChild(inputs[2], 1);
        for (const std::string& input : inputs) fs::remove(input);
        std::printf("  %-24s %6.0f ms %6.0f ms %6.2fx", shape.name, samples.BestSmall() * 1e3,
                    samples.BestLarge() * 1e3, samples.Growth());
        if (huge.seconds < 0) {
            std::printf("   refused %5.0f MiB %6.1fx\n", huge.peakMiB, huge.peakMiB / fileMiB);
        } else {
            std::printf(" %6.2f s %5.0f MiB %6.1fx\n", huge.seconds, huge.peakMiB, huge.peakMiB / fileMiB);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--growth") == 0) return GrowthChild(argv[2], argv[3], std::atoi(argv[4]));
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return Child(argv[2], std::atoi(argv[3]));

    // Each line as soon as it is measured: the whole run takes minutes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const fs::path corpus = CorpusFolder();
    if (CorpusText(corpus, 4096).empty()) {
        std::printf("no corpus at %s\n", corpus.string().c_str());
        return 1;
    }
    const fs::path work = fs::temp_directory_path() / ("wendle-bench-docx-" + std::to_string(getpid()));
    fs::create_directories(work);
    RealWorldAgainstPandoc(corpus, work);
    Shapes(corpus, work);
    fs::remove_all(work);
    return 0;
}
