// wendle-export run as a process: the folder, the files and the runner that
// the process tests share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "markdown/markdown_parser.h"
#include "reading/reading_rtf.h"
#include "tests/reading/run_process.h"
#include "tests/support/test_files.h"
#include "text/document_text.h"

namespace wendle::testing {

namespace fs = std::filesystem;

inline std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// Going through char8_t makes the path read the bytes as UTF-8 on every platform; a plain char
// string would be taken in the system's code page on Windows.
inline fs::path FromUtf8(std::string_view text) { return fs::path(std::u8string(text.begin(), text.end())); }

// Binary mode keeps line endings as they are. A file that can't be opened reads as empty.
inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Takes the text through decoding, parsing and RTF building inside the test process, without the
// exporter.
inline std::string RtfOf(std::string_view markdown) {
    return BuildReadingRtf(ParseMarkdown(DecodeDocumentBytes(markdown).text));
}

inline const std::string Sample =
    "# Notes \xE2\x80\x94 caf\xC3\xA9\r\n\r\n"
    "Some *text* with `code` and a [link](https://example.com).\r\n\r\n"
    "- [x] done\r\n  1. nested\r\n\r\n> quoted\r\n\r\n| a | b |\r\n|---|:-:|\r\n| 1 | 2 |\r\n";

// Gives each test its own folder, named after the test, with the sample already in it as in.md,
// and runs the exporter as a separate process.
class ExportCli : public ::testing::Test {
protected:
    void SetUp() override {
        // Inside this build's folder, so that runs in other build folders
        // (or other presets) never share it.
        folder_ = fs::path(testing::FreshFolder(
            std::string("export-cli-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(folder_ / "streams");
        // build/<preset>/tests/reading/this -> build/<preset>/tools/wendle-export
        const fs::path self = testing::CurrentExecutable();
        exporter_ = self.parent_path().parent_path().parent_path() / "tools" / "wendle-export";
        // Copies the test program's own extension: .exe on Windows, none on Linux.
        exporter_.replace_extension(self.extension());
        // A fatal failure here makes gtest skip the test body, so no test tries to run a missing
        // program.
        ASSERT_TRUE(fs::exists(exporter_)) << Utf8(exporter_);
        input_ = folder_ / "in.md";
        WriteFile(input_, Sample);
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code form reports a failed removal without throwing, so a file still held open
        // can't fail the test.
        fs::remove_all(folder_, ignored);
    }

    testing::ProcessResult Run(const std::vector<std::string>& args, const fs::path& stdinFile = {}) {
        return testing::RunProcess(exporter_, args, stdinFile, folder_ / "streams");
    }

    // Every file in the folder but the captured streams.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path().filename() != "streams") names.push_back(Utf8(entry.path().filename()));
        }
        // A directory is listed in no fixed order; sorting lets the result be compared with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
    fs::path exporter_;
    fs::path input_;
};

}  // namespace wendle::testing
