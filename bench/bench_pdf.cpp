// PDF export, from the Markdown file on disk to the PDF file on disk, against
// the way many Markdown editors make PDFs: the HTML that md4c makes of the
// same file, printed by headless Chromium, measured in the same run on the
// same file (about 200 pages, then 1 MiB of the shared corpus). Then the
// export alone at 16 MiB and the shapes that stress it (tiny blocks, links,
// long styled lines, lists, tables, one unbroken word) at 1, 4 and 16 MiB:
// time, how 4 MiB grows against 1 MiB, the peak resident size and what it
// holds beyond the finished file. Every export runs in a fresh process (this
// executable with --export SHAPE MIB), so that none inherits the heap that an
// earlier one grew. --quick leaves out the 16 MiB column and the peer at 1 MiB.
#include <dlfcn.h>
#include <md4c-html.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/corpus_text.h"
#include "markdown/markdown_parser.h"
#include "pdf/pdf_export.h"
#include "text/document_text.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using wendle::bench::ReadFile;
using wendle::bench::Seconds;

constexpr std::size_t kMiB = 1024 * 1024;

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::u16string Utf16(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

fs::path WorkFolder() {
    const fs::path work = fs::temp_directory_path() / "wendle-bench-pdf";
    fs::create_directories(work);
    return work;
}

// Corpus files in Latin script, repeated: the document of about 200 pages.
std::string PagesMarkdown(const fs::path& corpus, std::size_t copies) {
    const char* names[] = {"gh-art-of-command-line-README.md", "gh-markdownlint-README.md",
                           "gh-vue-core-contributing.md", "gh-marked-markdown_documentation_syntax.md",
                           "gh-markdown-test-file-TEST.md", "gh-markdown-guide-tables.md"};
    std::string text;
    for (std::size_t i = 0; i < copies; ++i) {
        for (const char* name : names) {
            text += ReadFile(corpus / name);
            text += "\n\n";
        }
    }
    return text;
}

// unit repeated up to size bytes, cut at the end of the last whole unit.
std::string Repeat(const std::string& unit, std::size_t size) {
    std::string text;
    text.reserve(size + unit.size());
    while (text.size() + unit.size() <= size) text += unit;
    return text;
}

struct Shape {
    const char* name;
    std::function<std::string(std::size_t)> make;  // at most this many bytes
};

std::vector<Shape> Shapes() {
    return {
        {"real-world corpus", [](std::size_t n) {
             std::string text = wendle::bench::CorpusText(wendle::bench::CorpusFolder(), n);
             if (text.empty()) {
                 std::fprintf(stderr, "no corpus\n");
                 std::exit(1);
             }
             return text;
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
        {"links in one paragraph", [](std::size_t n) { return Repeat("[ab](http://x) ", n); }},
        {"links, 20 to a paragraph", [](std::size_t n) {
             return Repeat(Repeat("[link text](https://example.com/a) ", 20 * 36) + "\n\n", n);
         }},
        {"one long styled line", [](std::size_t n) {
             return Repeat("word *em* **strong** `code` [link](http://x) ", n);
         }},
        {"list items", [](std::size_t n) { return Repeat("- item with a few words\n", n); }},
        {"table rows", [](std::size_t n) {
             const std::string header = "| a | b | c |\n|---|:-:|--:|\n";
             return header + Repeat("| cell one | **two** | `3` |\n", n - header.size());
         }},
        {"one unbroken word", [](std::size_t n) { return Repeat("x", n); }},
    };
}

// Starts a new peak: the kernel resets VmHWM to the current size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double ExportOnce(const fs::path& markdown, const fs::path& pdf) {
    const auto start = Clock::now();
    const wendle::DocumentText text = wendle::LoadDocumentText(Utf16(markdown.string()));
    wendle::ExportPdf(Utf16(pdf.string()), wendle::ParseMarkdown(text.text));
    return Seconds(Clock::now() - start);
}

// The child: writes the shape's file, then exports it once; prints seconds,
// the peak resident MiB during the export and the PDF's MiB.
int ExportChild(std::size_t index, std::size_t mebibytes) {
    const fs::path work = WorkFolder();
    const fs::path markdown = work / ("shape-" + std::to_string(getpid()) + ".md");
    const fs::path pdf = work / ("shape-" + std::to_string(getpid()) + ".pdf");
    WriteFile(markdown, Shapes().at(index).make(mebibytes * kMiB));
    ResetPeak();
    double seconds = -1;
    try {
        seconds = ExportOnce(markdown, pdf);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    const double peak = static_cast<double>(wendle::bench::StatusKilobytes("VmHWM")) / 1024;
    std::error_code ignored;
    const double output = seconds < 0 ? 0 : static_cast<double>(fs::file_size(pdf, ignored)) / kMiB;
    fs::remove(markdown, ignored);
    fs::remove(pdf, ignored);
    std::printf("%.3f %.1f %.1f\n", seconds, peak, output);
    return 0;
}

struct Measured {
    double seconds = -1;
    double peak = 0;    // MiB
    double output = 0;  // MiB
};

// The best time of runs fresh processes, with the peak of the last.
Measured Measure(const char* self, std::size_t shape, std::size_t mebibytes, int runs) {
    Measured best;
    for (int i = 0; i < runs; ++i) {
        Measured m;
        std::sscanf(wendle::bench::RunSelf({self, "--export", std::to_string(shape), std::to_string(mebibytes)}).c_str(), "%lf %lf %lf",
                    &m.seconds, &m.peak, &m.output);
        if (m.seconds < 0) return m;
        if (best.seconds < 0 || m.seconds < best.seconds) best.seconds = m.seconds;
        best.peak = m.peak;
        best.output = m.output;
    }
    return best;
}

int PdfPages(const fs::path& pdf) {
    const std::string command = "pdfinfo '" + pdf.string() + "' 2>/dev/null | sed -n 's/^Pages: *//p'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    int pages = -1;
    if (std::fscanf(pipe, "%d", &pages) != 1) pages = -1;
    pclose(pipe);
    return pages;
}

using MdHtml = int (*)(const MD_CHAR*, MD_SIZE, void (*)(const MD_CHAR*, MD_SIZE, void*), void*, unsigned,
                       unsigned);

void AppendOutput(const MD_CHAR* text, MD_SIZE size, void* out) { static_cast<std::string*>(out)->append(text, size); }

// md4c to HTML, then Chromium prints it; -1 when a piece is missing.
double PeerOnce(MdHtml mdHtml, const fs::path& markdown, const fs::path& html, const fs::path& pdf) {
    const auto start = Clock::now();
    const std::string source = ReadFile(markdown);
    std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Benchmark</title></head><body>\n";
    if (mdHtml(source.data(), static_cast<MD_SIZE>(source.size()), AppendOutput, &page, MD_DIALECT_GITHUB, 0) != 0)
        return -1;
    page += "</body></html>\n";
    WriteFile(html, page);
    const std::string command = "chromium --headless --no-sandbox --disable-gpu --no-pdf-header-footer "
                                "--print-to-pdf='" + pdf.string() + "' 'file://" + html.string() +
                                "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return -1;
    return Seconds(Clock::now() - start);
}

// Ours and the peer on one file, best of runs each.
void AgainstPeer(const char* label, const fs::path& markdown, int runs, int peerRuns) {
    const fs::path work = WorkFolder();
    const fs::path ours = work / "wendle.pdf";
    const fs::path peerPdf = work / "peer.pdf";
    double best = 1e9;
    for (int run = 0; run < runs; ++run) best = std::min(best, ExportOnce(markdown, ours));
    std::printf("%s: %.0f KiB of Markdown\n", label, static_cast<double>(fs::file_size(markdown)) / 1024);
    std::printf("  wendle PDF export: %d pages, %.3f s (best of %d), %.0f KiB, %zu layout threads\n",
                PdfPages(ours), best, runs, static_cast<double>(fs::file_size(ours)) / 1024,
                wendle::DefaultLayoutThreads().count);

    static void* library = dlopen("libmd4c-html.so.0", RTLD_NOW);
    const auto mdHtml = library != nullptr ? reinterpret_cast<MdHtml>(dlsym(library, "md_html")) : nullptr;
    double peer = -1;
    if (mdHtml != nullptr) {
        peer = 1e9;
        for (int run = 0; run < peerRuns && peer > 0; ++run)
            peer = std::min(peer, PeerOnce(mdHtml, markdown, work / "peer.html", peerPdf));
    }
    if (peer <= 0) {
        std::printf("  peer (md4c HTML printed by headless Chromium): not available\n");
        return;
    }
    std::printf("  peer (md4c HTML printed by headless Chromium): %d pages, %.3f s (best of %d)\n",
                PdfPages(peerPdf), peer, peerRuns);
    std::printf("  ratio: wendle is %.1f times as fast as the peer\n", peer / best);
}

void ShapeTable(const char* self, bool quick) {
    std::printf("\nthe export alone, each run a fresh process, wall time (best of 3 at 1 and 4 MiB taken\n"
                "in turn, one at 16):\n"
                "growth = time at 4 MiB / time at 1 MiB (linear is 4, the bound 4.5); peak = the process's peak resident size\n"
                "during the export; over = peak minus the finished file, which is built in memory\n");
    std::printf("  %-26s %8s %8s %7s", "shape", "1 MiB", "4 MiB", "growth");
    if (!quick) std::printf(" %9s %9s %9s %9s", "16 MiB", "file", "peak", "over");
    std::printf("\n");
    const std::vector<Shape> shapes = Shapes();
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        // The sizes in turn, so that both see the machine alike.
        Measured small, large;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const Measured one = Measure(self, i, 1, 1);
            const Measured four = Measure(self, i, 4, 1);
            if (small.seconds < 0 || (one.seconds >= 0 && one.seconds < small.seconds)) small = one;
            if (large.seconds < 0 || (four.seconds >= 0 && four.seconds < large.seconds)) large = four;
        }
        std::printf("  %-26s %6.2f s %6.2f s %6.2fx", shapes[i].name, small.seconds, large.seconds,
                    large.seconds / small.seconds);
        if (!quick) {
            const Measured huge = Measure(self, i, 16, 1);
            if (huge.seconds < 0)
                std::printf(" %9s", "failed");
            else
                std::printf(" %7.2f s %5.0f MiB %5.0f MiB %5.0f MiB", huge.seconds, huge.output, huge.peak,
                            huge.peak - huge.output);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--export") == 0) {
        return ExportChild(static_cast<std::size_t>(std::atoi(argv[2])), static_cast<std::size_t>(std::atoi(argv[3])));
    }
    const bool quick = argc == 2 && std::strcmp(argv[1], "--quick") == 0;
    const fs::path corpus = wendle::bench::CorpusFolder();
    const fs::path work = WorkFolder();

    const fs::path pages = work / "benchmark.md";
    WriteFile(pages, PagesMarkdown(corpus, 3));
    AgainstPeer("about 200 pages of the corpus", pages, 3, 2);
    if (!quick) {
        const fs::path mebibyte = work / "benchmark-1mib.md";
        WriteFile(mebibyte, Shapes().front().make(kMiB));
        AgainstPeer("1 MiB of the corpus", mebibyte, 3, 1);
    }
    std::fflush(stdout);
    ShapeTable(argv[0], quick);
    return 0;
}
