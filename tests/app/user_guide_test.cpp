// Finding the user guide beside the executable: the module path's limits,
// the folder it names, and what each status of the guide's path means.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "app/file_system_error.h"
#include "app/user_guide.h"

namespace wendle {
namespace {

// Turns an action into its error message, so that one comparison covers both the throw and the
// text. An action that does not throw yields "(no error)", which then shows up as a mismatch. The
// message is copied into the returned string before the exception object goes away.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

// The system call for the module path returns the number of units copied without the terminator,
// zero on failure, and the full buffer size when the path was cut off. So ModulePathCapacity - 1 =
// 32767 is the longest usable length, and both 0 and the capacity itself must be refused.
TEST(UserGuide, ModulePathUpToTheLastUnitOfTheBufferIsUsedButATruncatedOneIsAnError) {
    std::u16string buffer(ModulePathCapacity, u'a');
    buffer.replace(0, 3, u"C:\\");
    EXPECT_EQ(CheckedModulePath(buffer, ModulePathCapacity - 1).size(), 32767u);
    // Only the given length counts, not what follows in the buffer: "C:\" and nine letters make 12
    // units.
    EXPECT_EQ(CheckedModulePath(buffer, 12), u"C:\\aaaaaaaaa");
    for (const std::uint32_t length : {0u, ModulePathCapacity}) {
        EXPECT_EQ(MessageOf([&] { CheckedModulePath(buffer, length); }), ProgramNotLocatedMessage) << length;
    }
}

TEST(UserGuide, GuideSitsInTheExecutablesFolder) {
    const struct {
        std::u16string exe;
        std::u16string guide;
    } cases[] = {
        {u"C:\\Program Files\\Wendlesmarch Markdown\\WendlesmarchMarkdown.exe",
         u"C:\\Program Files\\Wendlesmarch Markdown\\Wendlesmarch Markdown User Guide.pdf"},
        {u"C:\\WendlesmarchMarkdown.exe", u"C:\\Wendlesmarch Markdown User Guide.pdf"},
        {u"\\\\server\\share\\app.exe", u"\\\\server\\share\\Wendlesmarch Markdown User Guide.pdf"},
        {u"\\\\?\\C:\\a.b\\app", u"\\\\?\\C:\\a.b\\Wendlesmarch Markdown User Guide.pdf"},
        {u"Z:/build/app/WendlesmarchMarkdown.exe", u"Z:/build/app/Wendlesmarch Markdown User Guide.pdf"},
    };
    for (const auto& c : cases) EXPECT_EQ(UserGuidePathBeside(c.exe), c.guide);

    // The folder of a 32767-unit path keeps all of it.
    std::u16string longExe = u"C:\\" + std::u16string(32700, u'd') + u"\\app.exe";
    // "app.exe" is 7 units, so cutting 7 leaves the folder with its trailing backslash.
    EXPECT_EQ(UserGuidePathBeside(longExe), longExe.substr(0, longExe.size() - 7).append(UserGuideFileName));
}

// The status pairs an error code with the regular-file flag, and there are three outcomes: no
// error and a regular file passes, a missing path or a non-file gives the fixed message, and
// another code becomes a FileSystemError.
TEST(UserGuide, StatusDecidesBetweenOpeningMissingAndAFileSystemError) {
    const std::u16string path = u"C:\\Wendlesmarch Markdown\\Wendlesmarch Markdown User Guide.pdf";
    EXPECT_NO_THROW(RequireUserGuide({0, true}, path));
    // Absent file or folder, missing network path or share, invalid names.
    for (const std::uint32_t code : {2u, 3u, 53u, 64u, 123u, 161u, 267u}) {
        EXPECT_TRUE(IsMissingPathError(code)) << code;
        EXPECT_EQ(MessageOf([&] { RequireUserGuide({code, false}, path); }), UserGuideMissingMessage) << code;
    }
    // A folder (or anything but a regular file) of that name.
    EXPECT_EQ(MessageOf([&] { RequireUserGuide({0, false}, path); }), UserGuideMissingMessage);

    // These codes do not say that the guide is absent, so they must not be reported as missing;
    // the error has to carry the code, the operation and the path.
    for (const std::uint32_t code : {5u, 21u, 32u, 1920u}) {
        EXPECT_FALSE(IsMissingPathError(code)) << code;
        try {
            RequireUserGuide({code, false}, path);
            ADD_FAILURE() << "no error for " << code;
        } catch (const FileSystemError& error) {
            EXPECT_EQ(error.code(), code);
            EXPECT_EQ(error.operation(), "status");
            EXPECT_EQ(error.path(), path);
            const std::string message = error.what();
            // rfind with position 0 can match only at the start, so this is a prefix test. The
            // text after the colon is left open.
            EXPECT_EQ(message.rfind("The user guide could not be checked (status \"C:\\Wendlesmarch Markdown\\"
                                    "Wendlesmarch Markdown User Guide.pdf\"): ", 0),
                      0u)
                << message;
        }
    }
}

}  // namespace
}  // namespace wendle
