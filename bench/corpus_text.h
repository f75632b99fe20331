// What every benchmark reads: the shared real-world corpus, whole files and
// as one long document.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

namespace wendle::bench {

// $WENDLE_SOURCE_DIR/../shared/corpus, else the one beside this source tree.
std::filesystem::path CorpusFolder();

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// The folder's Markdown files but its README.md, in name order, each without
// a byte order mark and followed by a blank line, repeated up to size and cut
// at the last line break below it; empty when there are none.
std::string CorpusText(const std::filesystem::path& folder, std::size_t size);

inline double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace wendle::bench
