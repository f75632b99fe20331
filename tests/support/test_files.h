// Files and folders for tests that touch the disk, the same on Linux and under
// Wine: a fresh folder per test below the build folder, read back as bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace wendle::testing {

// UTF-8 environment variable, or empty.
std::string Environment(const char* name);

// A new empty folder for one test (UTF-8 path, '/' separated).
std::string FreshFolder(std::string_view name);

std::u16string Utf16Path(std::string_view path);

void WriteBytes(const std::string& path, std::string_view bytes);
std::string ReadBytes(const std::filesystem::path& path);
bool Exists(const std::string& path);

// Names in a folder, "." and ".." excluded.
std::vector<std::string> ListFolder(const std::string& folder);

// The shared corpus of real-world Markdown: the folder WENDLE_CORPUS_DIR
// names, or else ../shared/corpus beside the repository. A test that needs
// it skips with NoCorpusMessage when it has no documents.
std::filesystem::path CorpusFolder();
std::string NoCorpusMessage();

// The Markdown documents of the corpus, by file name; none when there is no
// corpus.
struct CorpusDocument {
    std::string name;
    std::string bytes;
};
std::vector<CorpusDocument> CorpusDocuments();

// The corpus as one document: every file without its byte order mark and
// followed by a blank line, all of them again until there are at least
// minimum bytes.
std::string JoinedCorpus(std::size_t minimum = 0);

// Fills the disk that holds folder with one file until only leaveFree bytes
// are left; the file goes again with the object.
class DiskFiller {
public:
    DiskFiller(const std::string& folder, std::uint64_t leaveFree);
    ~DiskFiller();
    DiskFiller(const DiskFiller&) = delete;
    DiskFiller& operator=(const DiskFiller&) = delete;

private:
    std::string path_;
};

// True when running under Wine (a test bench with known gaps, not the target).
bool RunningUnderWine();

// The read-only attribute on Windows, no write permission elsewhere.
void SetReadOnly(const std::string& path, bool readOnly);

}  // namespace wendle::testing
