// wendle-export run as a process, as a user or a script runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/reading/export_cli_fixture.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;
using namespace wendle::testing;

// A successful run says nothing on either stream, and the folder listing must show the output
// beside the input and nothing else, so a leftover temporary file fails the test too.
TEST_F(ExportCli, WritesTheReadingViewRtfQuietly) {
    const fs::path output = folder_ / "out.rtf";
    const auto result = Run({Utf8(input_), Utf8(output)});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(ReadFile(output), RtfOf(Sample));
    EXPECT_EQ(Files(), (std::vector<std::string>{"in.md", "out.rtf"}));
}

TEST_F(ExportCli, FormatFromExtensionInAnyCaseOrFromTo) {
    const std::string expected = RtfOf(Sample);
    // The extension is matched without regard to case, so UPPER.RTF needs no --to.
    EXPECT_EQ(Run({Utf8(input_), Utf8(folder_ / "UPPER.RTF")}).exitCode, 0);
    EXPECT_EQ(ReadFile(folder_ / "UPPER.RTF"), expected);
    // A .txt name alone is refused with exit code 2, as the bad usage test checks; --to settles
    // the format before the extension matters.
    EXPECT_EQ(Run({"--to", "rtf", Utf8(input_), Utf8(folder_ / "plain.txt")}).exitCode, 0);
    EXPECT_EQ(ReadFile(folder_ / "plain.txt"), expected);
    // The option is also taken in its one-word form and between the two names, and the output here
    // has no extension at all.
    EXPECT_EQ(Run({Utf8(input_), "--to=rtf", Utf8(folder_ / "after")}).exitCode, 0);
    EXPECT_EQ(ReadFile(folder_ / "after"), expected);
}

TEST_F(ExportCli, ReplacesAnExistingOutputAndTakesUnicodePaths) {
    // The names mix two-byte and three-byte UTF-8 characters with a space, so they must come
    // through the process arguments unsplit and unchanged on both the input and the output side.
    const fs::path input = folder_ / FromUtf8("r\xC3\xA9sum\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.md");
    const fs::path output = folder_ / FromUtf8("\xE6\x97\xA5\xE6\x9C\xAC out.rtf");
    WriteFile(input, "Hi\n");
    WriteFile(output, "old contents that are longer than the new ones will be............");
    const auto result = Run({Utf8(input), Utf8(output)});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadFile(output), RtfOf("Hi\n"));
}

TEST_F(ExportCli, DashReadsStandardInputAndWritesStandardOutput) {
    // Standard output has no extension to tell a format from, yet no --to is needed: Rich Text is
    // what comes out.
    const auto toStdout = Run({Utf8(input_), "-"});
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, RtfOf(Sample));  // byte for byte: no line-break translation

    // The second argument of Run is the file that the child gets as standard input.
    const auto fromStdin = Run({"-", Utf8(folder_ / "from-stdin.rtf")}, input_);
    EXPECT_EQ(fromStdin.exitCode, 0) << fromStdin.err;
    EXPECT_EQ(ReadFile(folder_ / "from-stdin.rtf"), RtfOf(Sample));

    const auto both = Run({"--to", "rtf", "-", "-"}, input_);
    EXPECT_EQ(both.out, RtfOf(Sample));
}

TEST_F(ExportCli, HelpAndVersionGoToStandardOutput) {
    const auto help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Searching backwards from position 0 can only match at the very start, so this tests a
    // prefix. The list of formats after it may grow without breaking the test.
    EXPECT_EQ(help.out.rfind("Usage: wendle-export [--to FORMAT] INPUT OUTPUT\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("  rtf "), std::string::npos);
    EXPECT_EQ(help.err, "");
    const auto version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("wendle-export (Wendlesmarch Markdown) ", 0), 0u) << version.out;
}

TEST_F(ExportCli, BadUsageExitsWithTwoAndWritesNothing) {
    const std::string in = Utf8(input_);
    const std::string out = Utf8(folder_ / "out.rtf");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "missing INPUT and OUTPUT"},
        {{in}, "missing OUTPUT"},
        {{in, out, "third"}, "too many arguments, starting at 'third'"},
        {{in, out, "--to"}, "--to needs a format (rtf"},
        {{"--to", "odt", in, out}, "unknown format 'odt' (formats: rtf"},
        {{"--bogus", in, out}, "unknown option '--bogus'"},
        {{in, Utf8(folder_ / "out.txt")}, "cannot tell the format of '"},
        {{in, Utf8(folder_ / "no-extension")}, "cannot tell the format of '"},
        // What a command line gives for a name it could not carry.
        {{in, Utf8(folder_) + "/o\xEF\xBF\xBD.rtf"}, "the output name '"},
    };
    // Exit code 2 is kept for a command line that cannot be understood; a conversion that fails
    // gives 1. The messages are compared as prefixes, so one such as "--to needs a format (rtf"
    // leaves the rest of the format list open.
    for (const auto& c : cases) {
        const auto result = Run(c.args);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_EQ(result.err.rfind("wendle-export: " + c.message, 0), 0u) << result.err;
        EXPECT_NE(result.err.find("Try 'wendle-export --help'"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    // Checked once after all the cases: not one of them may have created an output or a temporary
    // file.
    EXPECT_EQ(Files(), std::vector<std::string>{"in.md"});
}

TEST_F(ExportCli, DoubleDashEndsOptions) {
    WriteFile(folder_ / "-odd.md", "odd\n");
    const fs::path previous = fs::current_path();
    // Only a relative name can begin with a dash, since a full path would begin with the folder.
    // The child inherits this working directory.
    fs::current_path(folder_);
    const auto result = Run({"--", "-odd.md", "-odd.rtf"});
    // The working directory belongs to the whole test process, so it is put back before the
    // results are checked.
    fs::current_path(previous);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadFile(folder_ / "-odd.rtf"), RtfOf("odd\n"));
}

TEST_F(ExportCli, FailedConversionExitsWithOneAndLeavesTheOutputAlone) {
    const fs::path output = folder_ / "out.rtf";
    const std::string keep = "previous export";
    WriteFile(output, keep);
    // C3 opens a two-byte UTF-8 character, but 28 is not a continuation byte, so decoding has to
    // fail.
    WriteFile(folder_ / "bad.md", "ok \xC3\x28 broken\n");
    // FF FE is the UTF-16 little-endian byte order mark; the single byte after it is half a code
    // unit.
    WriteFile(folder_ / "odd.md", std::string("\xFF\xFE\x41", 3));
    const fs::path missingFolder = folder_ / "no-such-folder" / "out.rtf";
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{Utf8(folder_ / "missing.md"), Utf8(output)},
         "wendle-export: " + Utf8(folder_ / "missing.md") + ": Unable to open the selected Markdown file.\n"},
        {{Utf8(folder_ / "bad.md"), Utf8(output)},
         "wendle-export: " + Utf8(folder_ / "bad.md") +
             ": This file has invalid UTF-8. Save a copy as UTF-8 or UTF-16 and reopen it.\n"},
        {{Utf8(folder_ / "odd.md"), Utf8(output)},
         "wendle-export: " + Utf8(folder_ / "odd.md") + ": This UTF-16 file ends with an incomplete character.\n"},
        {{Utf8(input_), Utf8(missingFolder)},
         "wendle-export: " + Utf8(missingFolder) + ": Could not create a file in this folder: "},
    };
    for (const auto& c : cases) {
        const auto result = Run(c.args);
        EXPECT_EQ(result.exitCode, 1) << c.message;
        // The first three messages are given up to their line break. The last stops after the
        // colon, because the system's own reason follows it.
        EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
        EXPECT_EQ(result.out, "");
    }
    // Three of the four runs named this file as their output, so each must have failed without
    // touching it.
    EXPECT_EQ(ReadFile(output), keep);
    EXPECT_EQ(Files(), (std::vector<std::string>{"bad.md", "in.md", "odd.md", "out.rtf"}));
}

TEST_F(ExportCli, RefusesInputOverSixteenMebibytesAlsoOnStandardInput) {
    const fs::path big = folder_ / "big.md";
    // One byte over the limit, the smallest input that has to be refused.
    WriteFile(big, std::string(MaxDocumentBytes + 1, 'a'));
    const std::string message = "Wendlesmarch Markdown opens files up to 16 MiB.\n";
    const auto fromFile = Run({Utf8(big), Utf8(folder_ / "out.rtf")});
    EXPECT_EQ(fromFile.exitCode, 1);
    EXPECT_EQ(fromFile.err, "wendle-export: " + Utf8(big) + ": " + message);
    const auto fromStdin = Run({"-", Utf8(folder_ / "out.rtf")}, big);
    EXPECT_EQ(fromStdin.exitCode, 1);
    // Input that came through a dash has no path, so the message calls it standard input.
    EXPECT_EQ(fromStdin.err, "wendle-export: standard input: " + message);
    EXPECT_FALSE(fs::exists(folder_ / "out.rtf"));
}

// ./wendle test mounts a tiny file system that stands for a full disk.
TEST_F(ExportCli, FullDiskLeavesNoFileBehind) {
    const char* full = std::getenv("WENDLE_FULL_DISK_DIR");
    if (full == nullptr) GTEST_SKIP() << "WENDLE_FULL_DISK_DIR is not set";
    std::string markdown;
    while (markdown.size() < 400 * 1024) markdown += "A paragraph of text that fills the disk.\n\n";
    // The input stays in the test's own folder; only the output goes to the small file system,
    // which must have less room than the Rich Text needs or the run would succeed.
    WriteFile(input_, markdown);
    const fs::path output = FromUtf8(full) / "wendle-export-full.rtf";
    const auto result = Run({Utf8(input_), Utf8(output)});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind("wendle-export: " + Utf8(output) + ": Could not save the output file: ", 0), 0u)
        << result.err;
    EXPECT_FALSE(fs::exists(output));
    // Files() looks at the test's folder, not at this one, so the leftovers are searched for here.
    // Only names starting with .wendle- count, and other files may be present.
    for (const auto& entry : fs::directory_iterator(FromUtf8(full))) {
        EXPECT_NE(Utf8(entry.path().filename()).rfind(".wendle-", 0), 0u) << "temporary file left";
    }
}

}  // namespace
}  // namespace wendle
