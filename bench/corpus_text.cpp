/*
 * Locates the corpus folder, reads files as raw bytes, and joins the Markdown files into one text
 * that is repeated to the size a benchmark asks for.
 */
#include "bench/corpus_text.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace wendle::bench {

namespace fs = std::filesystem;

fs::path CorpusFolder() {
    // A variable that is set but empty counts as unset here, so the lookup goes on to the source
    // folder.
    if (const char* named = std::getenv("WENDLE_CORPUS_DIR"); named != nullptr && *named != '\0') return fs::path(named);
    const char* source = std::getenv("WENDLE_SOURCE_DIR");
    const fs::path root = source != nullptr ? fs::path(source) : fs::path(WENDLE_BENCH_SOURCE_DIR);
    return root / ".." / "shared" / "corpus";
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string CorpusText(const fs::path& folder, std::size_t size) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".md" && entry.path().filename() != "README.md") {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting gives the same text on each run over the same files.
    std::sort(files.begin(), files.end());
    std::string all;
    for (const fs::path& file : files) {
        std::string bytes = ReadFile(file);
        if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
        all += bytes + "\n\n";
    }
    if (all.empty()) return all;
    std::string text;
    text.reserve(size + all.size());
    while (text.size() < size) text += all;
    text.resize(size);
    // The cut at size can split a line or a UTF-8 sequence, and going back to the last newline
    // drops the fragment. Without a newline, npos + 1 wraps to 0 and the text becomes empty.
    text.resize(text.rfind('\n') + 1);
    return text;
}

}  // namespace wendle::bench
