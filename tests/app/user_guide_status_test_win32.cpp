// What the system reports for the guide's path, as the user guide command
// asks it: a file, a folder, an absent file or folder, and an invalid name.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/user_guide.h"
#include "app/user_guide_win32.h"
#include "tests/support/test_files.h"

namespace wendle {
namespace {

using namespace testing;

// An absolute Linux path gets Wine's drive: "/tmp/a.pdf" becomes "Z:\tmp\a.pdf". Bytes are widened
// one by one without decoding UTF-8, so this suits ASCII paths.
std::u16string Windows(const std::string& path) {
    std::u16string out = path.starts_with('/') ? u"Z:" : u"";
    for (const char c : path) out += c == '/' ? u'\\' : static_cast<char16_t>(c);
    return out;
}

// The folder is also named with .pdf, so the name cannot tell it from the guide.
TEST(UserGuideStatus, SystemAnswersMapToOpeningOrMissing) {
    const std::string folder = FreshFolder("guide-status");
    WriteBytes(folder + "/guide.pdf", "%PDF-1.7\n");
    std::filesystem::create_directory(folder + "/folder.pdf");

    const FileStatus file = QueryFileStatus(Windows(folder + "/guide.pdf"));
    EXPECT_EQ(file.error, 0u);
    EXPECT_TRUE(file.regularFile);

    // A folder is reported without an error, so a caller has to look at regularFile as well as the
    // error code.
    const FileStatus directory = QueryFileStatus(Windows(folder + "/folder.pdf"));
    EXPECT_EQ(directory.error, 0u);
    EXPECT_FALSE(directory.regularFile);

    // The exact code is left open for these paths; what matters is that IsMissingPathError accepts
    // whatever the system answers.
    const struct {
        const char* what;
        std::string path;
    } missing[] = {
        {"an absent file", folder + "/absent.pdf"},
        {"a file in an absent folder", folder + "/absent/guide.pdf"},
        {"an invalid name", folder + "/bad|name.pdf"},
    };
    for (const auto& m : missing) {
        const FileStatus status = QueryFileStatus(Windows(m.path));
        EXPECT_TRUE(IsMissingPathError(status.error)) << m.what << ": error " << status.error;
    }
}

// The order matters: the lookup must fail while the folder has no guide and succeed once the file
// is written. No executable is created, so the lookup depends on its path alone.
TEST(UserGuideStatus, GuideIsFoundBesideTheExecutablePathOnly) {
    const std::string folder = FreshFolder("guide-beside");
    const std::u16string exe = Windows(folder + "/WendlesmarchMarkdown.exe");
    try {
        LocateUserGuideBeside(exe);
        // Records a failure if the call returns normally; the catch below handles the expected
        // outcome.
        ADD_FAILURE() << "no error without a guide";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), UserGuideMissingMessage);
    }
    WriteBytes(folder + "/Wendlesmarch Markdown User Guide.pdf", "%PDF-1.7\n");
    EXPECT_EQ(LocateUserGuideBeside(exe), Windows(folder + "/Wendlesmarch Markdown User Guide.pdf"));
    // The running program's own path is read in full.
    EXPECT_TRUE(ExecutablePath().ends_with(u"\\wendle_user_guide_status_tests.exe"));
}

}  // namespace
}  // namespace wendle
