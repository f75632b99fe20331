// PDF export of a document of about 200 pages, against the way many Markdown
// editors make PDFs: the HTML that md4c makes of the same file, printed by
// headless Chromium. Both are measured in this run, from the Markdown file on
// disk to the PDF file on disk.
#include <dlfcn.h>
#include <md4c-html.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/corpus_text.h"
#include "markdown/markdown_parser.h"
#include "pdf/pdf_export.h"
#include "text/document_text.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using wendle::bench::ReadFile;
using wendle::bench::Seconds;

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::u16string Utf16(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// Corpus files in Latin script, repeated to the wanted size.
std::string BenchmarkMarkdown(const fs::path& corpus, std::size_t copies) {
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

int PdfPages(const fs::path& pdf) {
    const std::string command = "pdfinfo '" + pdf.string() + "' 2>/dev/null | sed -n 's/^Pages: *//p'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    int pages = -1;
    if (std::fscanf(pipe, "%d", &pages) != 1) pages = -1;
    pclose(pipe);
    return pages;
}

double ExportOnce(const fs::path& markdown, const fs::path& pdf) {
    const auto start = Clock::now();
    const wendle::DocumentText text = wendle::LoadDocumentText(Utf16(markdown.string()));
    wendle::ExportPdf(Utf16(pdf.string()), wendle::ParseMarkdown(text.text));
    return Seconds(Clock::now() - start);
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

}  // namespace

int main() {
    const fs::path corpus = wendle::bench::CorpusFolder();
    const fs::path work = fs::temp_directory_path() / "wendle-bench-pdf";
    fs::create_directories(work);
    const fs::path markdown = work / "benchmark.md";
    const fs::path ours = work / "wendle.pdf";
    WriteFile(markdown, BenchmarkMarkdown(corpus, 3));

    double best = 1e9;
    for (int run = 0; run < 3; ++run) best = std::min(best, ExportOnce(markdown, ours));
    const int pages = PdfPages(ours);
    std::printf("input: %.0f KiB of Markdown\n", static_cast<double>(fs::file_size(markdown)) / 1024);
    std::printf("wendle PDF export: %d pages, %.3f s (best of 3), %.0f KiB\n", pages, best,
                static_cast<double>(fs::file_size(ours)) / 1024);

    void* library = dlopen("libmd4c-html.so.0", RTLD_NOW);
    const auto mdHtml = library != nullptr ? reinterpret_cast<MdHtml>(dlsym(library, "md_html")) : nullptr;
    double peer = -1;
    if (mdHtml != nullptr) {
        peer = 1e9;
        for (int run = 0; run < 2 && peer > 0; ++run)
            peer = std::min(peer, PeerOnce(mdHtml, markdown, work / "peer.html", work / "peer.pdf"));
    }
    if (peer <= 0) {
        std::printf("peer (md4c HTML printed by headless Chromium): not available\n");
        return 0;
    }
    std::printf("peer (md4c HTML printed by headless Chromium): %d pages, %.3f s (best of 2)\n",
                PdfPages(work / "peer.pdf"), peer);
    std::printf("ratio: wendle is %.1f times as fast as the peer\n", peer / best);
    return 0;
}
