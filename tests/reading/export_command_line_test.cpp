/*
 * Checks how arguments become an action, two operands and a format, and how formats are looked up,
 * without starting a process or touching a file. Arguments are UTF-16 and leave out the program
 * name. The parser and both lookups hand out pointers to formats, with null for no match in the
 * lookups.
 */
#include "tools/export/export_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wendle {
namespace {

TEST(ParseExportCommandLine, PicksTheFormatAndOperands) {
    const struct {
        std::vector<std::u16string> args;
        std::u16string input, output;
    } cases[] = {
        {{u"a.md", u"b.rtf"}, u"a.md", u"b.rtf"},
        {{u"a.md", u"B.RtF"}, u"a.md", u"B.RtF"},
        {{u"--to", u"rtf", u"a.md", u"b.doc"}, u"a.md", u"b.doc"},
        {{u"a.md", u"--to=rtf", u"b"}, u"a.md", u"b"},
        {{u"a.md", u"-"}, u"a.md", u"-"},  // standard output is Rich Text by default
        {{u"-", u"b.rtf"}, u"-", u"b.rtf"},
        {{u"--", u"-a.md", u"--b.rtf"}, u"-a.md", u"--b.rtf"},
        {{u"dir.rtf/a.md", u"x/.rtf"}, u"dir.rtf/a.md", u"x/.rtf"},
    };
    for (const auto& c : cases) {
        const ExportCommandLine line = ParseExportCommandLine(c.args);
        ASSERT_EQ(line.action, ExportAction::Export) << line.problem;
        EXPECT_EQ(line.input, c.input);
        EXPECT_EQ(line.output, c.output);
        // Stops here on null, because the next line reads through the pointer.
        ASSERT_NE(line.format, nullptr);
        EXPECT_EQ(line.format->name, "rtf");
    }
}

TEST(ParseExportCommandLine, HelpAndVersionWinOverEverythingElse) {
    EXPECT_EQ(ParseExportCommandLine({u"a.md", u"--help"}).action, ExportAction::Help);
    EXPECT_EQ(ParseExportCommandLine({u"-h"}).action, ExportAction::Help);
    EXPECT_EQ(ParseExportCommandLine({u"--version", u"--bogus"}).action, ExportAction::Version);
    // After "--" the word --help is an ordinary operand, here the input.
    EXPECT_EQ(ParseExportCommandLine({u"--", u"--help", u"x.rtf"}).action, ExportAction::Export);
}

TEST(ExportFormats, EveryFormatCanBeFoundByNameAndExtension) {
    for (const ExportFormat& format : ExportFormats()) {
        // Widening char by char is right only for ASCII names and extensions. Comparing addresses
        // also demands that no two formats share a name or extension.
        EXPECT_EQ(FindExportFormatByName(std::u16string(format.name.begin(), format.name.end())), &format);
        std::u16string path = u"out";
        path.append(format.extension.begin(), format.extension.end());
        EXPECT_EQ(FindExportFormatForPath(path), &format);
        EXPECT_TRUE(format.bytes != nullptr || format.writeFile != nullptr) << format.name;
    }
    // Names are matched by exact case, unlike extensions, where B.RtF is accepted.
    EXPECT_EQ(FindExportFormatByName(u"RTF"), nullptr);
    EXPECT_EQ(FindExportFormatForPath(u"out.rtf.txt"), nullptr);
}

}  // namespace
}  // namespace wendle
