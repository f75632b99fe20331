/*
 * Gives tests their disk fixtures: fresh folders, whole-file reads and writes, the Markdown
 * corpus, a nearly full disk and read-only files. Environment variables decide where the build and
 * corpus folders lie, with fallbacks when they are unset. Most helpers throw on a file error,
 * while a missing corpus merely yields an empty list so that tests can skip.
 */
#include "tests/support/test_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>

#include "text/wide_text_win32.h"
#endif

namespace wendle::testing {
namespace fs = std::filesystem;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::u16string Utf16Path(std::string_view path) {
    // Test paths are ASCII apart from deliberate cases, which build their own.
    std::u16string out;
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (const char ch : path) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(ch)));
    return out;
}

std::string FreshFolder(std::string_view name) {
    std::string root = Environment("WENDLE_BUILD_DIR");
    if (root.empty()) root = fs::temp_directory_path().string();
    const std::string folder = root + "/test-files/" + std::string(name);
    // The same name leads to the same folder, so files left by an earlier run are deleted first.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("test could not write " + path);
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("test could not read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Exists(const std::string& path) { return fs::exists(path); }

// The order of the names is whatever the directory iteration gives, so callers must not rely on
// it.
std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

fs::path CorpusFolder() {
    const std::string named = Environment("WENDLE_CORPUS_DIR");
    if (!named.empty()) return fs::path(named);
    return fs::path(Environment("WENDLE_SOURCE_DIR")) / ".." / "shared" / "corpus";
}

std::string NoCorpusMessage() {
    return "no Markdown corpus in " + CorpusFolder().string() + " (WENDLE_CORPUS_DIR names another folder)";
}

std::vector<CorpusDocument> CorpusDocuments() {
    const fs::path corpus = CorpusFolder();
    std::vector<CorpusDocument> documents;
    std::error_code error;
    // The overload with an error code makes a missing folder an empty result instead of an
    // exception.
    if (!fs::is_directory(corpus, error)) return documents;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (entry.path().extension() != ".md") continue;
        documents.push_back(CorpusDocument{entry.path().filename().string(), ReadBytes(entry.path())});
    }
    // Directory iteration has no fixed order; sorting makes JoinedCorpus build the same text each
    // time.
    std::sort(documents.begin(), documents.end(),
              [](const CorpusDocument& a, const CorpusDocument& b) { return a.name < b.name; });
    return documents;
}

std::string JoinedCorpus(std::size_t minimum) {
    const std::vector<CorpusDocument> documents = CorpusDocuments();
    std::string joined;
    // The size is checked only after a full pass, so documents are never cut: a pass of 400 bytes
    // with a minimum of 1000 gives 1200. The check for an empty list prevents an endless loop.
    do {
        for (const CorpusDocument& document : documents) {
            const std::string_view bytes(document.bytes);
            joined += bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
            joined += "\n\n";
        }
    } while (!documents.empty() && joined.size() < minimum);
    return joined;
}

// With 10 MB available and 1 MB to leave, the filler is 9 MB. That content is built in memory
// first, so this suits small disks. If too little is free already, no file is written.
DiskFiller::DiskFiller(const std::string& folder, std::uint64_t leaveFree) : path_(folder + "/filler.bin") {
    const std::uintmax_t available = fs::space(folder).available;
    if (available > leaveFree) WriteBytes(path_, std::string(available - leaveFree, 'f'));
}

DiskFiller::~DiskFiller() {
    // With an error code, remove reports failure without throwing, which a destructor must not do.
    // A filler that was never written is no error.
    std::error_code ignored;
    fs::remove(path_, ignored);
}

bool RunningUnderWine() {
#ifdef _WIN32
    // Windows processes have ntdll loaded, but only Wine's exports this function.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

void SetReadOnly(const std::string& path, bool readOnly) {
#ifdef _WIN32
    const std::u16string wide = Utf16Path(path);
    // FILE_ATTRIBUTE_NORMAL stands alone, so making a file writable also clears its other
    // attributes, such as hidden.
    SetFileAttributesW(WideText(wide), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
#else
    // This replaces the whole mode: 0444 when read-only, otherwise 0644.
    fs::permissions(path, readOnly ? fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read
                                   : fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                         fs::perms::others_read);
#endif
}

}  // namespace wendle::testing
