// Export to Word against pandoc on the same real-world Markdown, measured in
// one run: about 1 MiB of the shared corpus, then a 16 MiB document (the
// largest that loads) for our exporter alone.
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/corpus_text.h"
#include "docx/word_export.h"
#include "markdown/markdown_parser.h"
#include "text/document_text.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using wendle::bench::CorpusFolder;
using wendle::bench::CorpusText;
using wendle::bench::Seconds;

std::u16string Wide(const std::string& path) { return std::u16string(path.begin(), path.end()); }

// Load, parse and export, as the exporter does for a file.
double ExportSeconds(const std::string& input, const std::string& output) {
    const auto start = Clock::now();
    const wendle::DocumentText text = wendle::LoadDocumentText(Wide(input));
    wendle::ExportWordDocument(Wide(output), wendle::ParseMarkdown(text.text));
    return Seconds(Clock::now() - start);
}

double BestOf(int runs, const std::string& input, const std::string& output) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) best = std::min(best, ExportSeconds(input, output));
    return best;
}

}  // namespace

int main() {
    const fs::path corpus = CorpusFolder();
    const fs::path work = fs::temp_directory_path() / "wendle-bench-docx";
    fs::create_directories(work);

    const std::string text = CorpusText(corpus, 1u << 20);
    if (text.empty()) {
        std::printf("no corpus at %s\n", corpus.string().c_str());
        return 1;
    }
    const std::string input = (work / "corpus-1mib.md").string();
    std::ofstream(input, std::ios::binary) << text;
    const std::string ours = (work / "wendle.docx").string();
    const double wendleSeconds = BestOf(5, input, ours);
    std::printf("input: %.2f MiB of corpus Markdown\n", static_cast<double>(text.size()) / (1u << 20));
    std::printf("wendle-export .docx: %.1f ms (best of 5), %.0f KiB\n", wendleSeconds * 1e3,
                static_cast<double>(fs::file_size(ours)) / 1024);

    if (std::system("command -v pandoc >/dev/null 2>&1") == 0) {
        const std::string theirs = (work / "pandoc.docx").string();
        // Our export writes an image as a link with its description; pandoc
        // gets the same document with "![" as "[" so that it writes links too
        // and does not try to fetch the images. Concatenated files also put
        // "---" lines where pandoc would look for metadata; its Markdown
        // reader is otherwise the default one.
        std::string linksOnly = text;
        for (std::size_t at = linksOnly.find("!["); at != std::string::npos; at = linksOnly.find("![", at)) {
            linksOnly.erase(at, 1);
        }
        const std::string pandocInput = (work / "corpus-1mib-pandoc.md").string();
        std::ofstream(pandocInput, std::ios::binary) << linksOnly;
        const std::string command = "pandoc -f markdown-yaml_metadata_block -o '" + theirs + "' '" +
                                    pandocInput + "' 2>/dev/null";
        const auto start = Clock::now();
        const int status = std::system(command.c_str());
        const double pandocSeconds = Seconds(Clock::now() - start);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            std::printf("pandoc -o out.docx: %.1f ms, %.0f KiB\n", pandocSeconds * 1e3,
                        static_cast<double>(fs::file_size(theirs)) / 1024);
            std::printf("ratio: %.0f times faster than pandoc\n", pandocSeconds / wendleSeconds);
        } else {
            std::printf("pandoc failed (status %d)\n", status);
        }
    } else {
        std::printf("pandoc not installed: no ratio\n");
    }

    const std::string large = CorpusText(corpus, 16u << 20);
    const std::string largeInput = (work / "corpus-16mib.md").string();
    std::ofstream(largeInput, std::ios::binary) << large;
    const double largeSeconds = ExportSeconds(largeInput, ours);
    std::printf("16 MiB document: %.2f s, %.1f MiB .docx\n", largeSeconds,
                static_cast<double>(fs::file_size(ours)) / (1u << 20));
    fs::remove_all(work);
    return 0;
}
