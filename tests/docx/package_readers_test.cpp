// Exported packages opened by readers nobody here wrote: unzip, xmllint and
// python-docx, and the order of their property elements held against the
// schema's sequences. Linux only (the readers are Debian's).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "docx/word_export.h"
#include "markdown/markdown_parser.h"
#include "tests/support/test_files.h"
#include "text/document_text.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

// The status stays at -1 when the command could not be started or did not exit normally, so
// comparing with 0 treats both as failures.
struct CommandResult {
    int status = -1;
    std::string output;
};

// Runs the command through the shell, which is why paths have to go through Quoted. Error output
// is merged in, so that a failing check can show the tool's own message.
CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
    // Called only after the output has been read to its end, so the command is never cut off while
    // writing. The result is a wait status, from which the exit code has to be extracted.
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Single quotes stop the shell from interpreting spaces or dollar signs. The path itself must not
// contain a single quote.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string SourceDir() { return testing::Environment("WENDLE_SOURCE_DIR"); }

// Exports the Markdown file and checks the package with every reader;
// returns python-docx's summary.
std::string ExportAndRead(const std::string& markdown, const std::string& folder) {
    // The stem names both the package and its unpacked folder, so documents exported to the same
    // folder need different stems.
    const std::string name = fs::path(markdown).stem().string();
    const std::string docx = folder + "/" + name + ".docx";
    const DocumentText text = LoadDocumentText(testing::Utf16Path(markdown));
    ExportWordDocument(testing::Utf16Path(docx), ParseMarkdown(text.text));

    const CommandResult zip = RunCommand("unzip -tq " + Quoted(docx));
    EXPECT_EQ(zip.status, 0) << name << ": " << zip.output;
    const std::string parts = folder + "/" + name + "-parts";
    // -o overwrites without asking; a question would wait for an answer that nobody gives.
    EXPECT_EQ(RunCommand("unzip -o -q " + Quoted(docx) + " -d " + Quoted(parts)).status, 0);
    std::size_t xmlParts = 0;
    // Everything in the package is XML, so each file found is added to one command and a single
    // xmllint run checks them all.
    std::string lint = "xmllint --noout";
    for (const auto& entry : fs::recursive_directory_iterator(parts)) {
        if (!entry.is_regular_file()) continue;
        ++xmlParts;
        lint += " " + Quoted(entry.path().string());
    }
    const CommandResult linted = RunCommand(lint);
    EXPECT_EQ(linted.status, 0) << name << ": " << linted.output;
    EXPECT_EQ(xmlParts, 6u) << name;  // content types, two relationship parts, three parts

    const CommandResult reader =
        RunCommand("/usr/bin/python3 " + Quoted(SourceDir() + "/tests/docx/read_docx.py") + " " + Quoted(docx));
    EXPECT_EQ(reader.status, 0) << name << ": " << reader.output;
    const CommandResult order = RunCommand("/usr/bin/python3 " +
                                           Quoted(SourceDir() + "/tests/docx/check_schema_order.py") + " " + Quoted(docx));
    EXPECT_EQ(order.status, 0) << name << ": " << order.output;
    return reader.output;
}

class IndependentReaders : public ::testing::Test {
protected:
    // A skip here keeps the test body from running, so a machine without the readers reports a
    // skip and not a failure. The shell returns a nonzero status for a tool it cannot find.
    void SetUp() override {
        if (SourceDir().empty()) GTEST_SKIP() << "WENDLE_SOURCE_DIR not set";
        for (const char* tool : {"unzip -v", "xmllint --version", "/usr/bin/python3 -c 'import docx'"}) {
            if (RunCommand(tool).status != 0) GTEST_SKIP() << "missing reader: " << tool;
        }
    }
    // Initialised before SetUp runs. The test's name is part of the folder's name, so tests do not
    // mix their files.
    std::string folder = testing::FreshFolder(
        std::string("docx-readers-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(IndependentReaders, SeeHeadingsListsTablesAndLinks) {
    const std::string summary = ExportAndRead(SourceDir() + "/tests/docx/fixtures/mixed.md", folder);
    EXPECT_EQ(summary, testing::ReadBytes(SourceDir() + "/tests/docx/fixtures/mixed.expected"));
}

TEST_F(IndependentReaders, AcceptAnEmptyDocument) {
    EXPECT_EQ(ExportAndRead(SourceDir() + "/tests/docx/fixtures/empty.md", folder), "");
}

// Readers built on libxml2 refuse a text node of more than 10 MB: a
// paragraph of 10.5 MB still opens, whole.
TEST_F(IndependentReaders, AcceptAParagraphOfMoreThanTenMegabytes) {
    const std::string markdown = folder + "/long.md";
    std::string text;
    while (text.size() < 10'500'000) text += "word \"quoted\" ";
    // Each repetition is 14 characters, so the loop stops at exactly 10,500,000. The last space
    // goes because Markdown drops spaces at a paragraph's end, and the text read back could not
    // match otherwise.
    text.pop_back();
    testing::WriteBytes(markdown, text + "\n");
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of text.
    EXPECT_TRUE(ExportAndRead(markdown, folder) == "P Normal " + text + "\n") << "python-docx read other text";
}

TEST_F(IndependentReaders, AcceptEveryCorpusDocument) {
    const std::vector<testing::CorpusDocument> documents = testing::CorpusDocuments();
    if (documents.empty()) GTEST_SKIP() << testing::NoCorpusMessage();
    for (const testing::CorpusDocument& document : documents) {
        const std::string summary = ExportAndRead((testing::CorpusFolder() / document.name).string(), folder);
        // These documents have no expected summary to compare with, so the test looks for the word
        // ERROR in the reader's output, besides the checks made in ExportAndRead.
        EXPECT_EQ(summary.find("ERROR"), std::string::npos) << document.name << "\n" << summary;
    }
}

}  // namespace
}  // namespace wendle
