// wendle-export on Linux keeps its PDF text layout in wendle-export-pdf.so
// beside the executable and loads it only for a PDF.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pdf/pdf_export.h"
#include "tests/reading/export_cli_fixture.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;
using namespace wendle::testing;

// The module is found beside the file the command really is, also when it is
// started through a symbolic link from another folder, and it lays out the
// same PDF as the library linked into this test.
TEST_F(ExportCli, PdfFromTheCommandIsTheLibrarysPdf) {
    const std::string expected = RenderPdf(ParseMarkdown(DecodeDocumentBytes(Sample).text));
    fs::create_directories(folder_ / "linked");
    fs::create_symlink(exporter_, folder_ / "linked" / "wendle-export");
    const fs::path commands[] = {exporter_, folder_ / "linked" / "wendle-export"};
    for (const fs::path& command : commands) {
        const fs::path output = folder_ / "out.pdf";
        fs::remove(output);
        const auto result = RunProcess(command, {Utf8(input_), Utf8(output)}, {}, folder_ / "streams");
        EXPECT_EQ(result.exitCode, 0) << Utf8(command) << ": " << result.err;
        EXPECT_TRUE(ReadFile(output) == expected) << Utf8(command);
    }
}

// A copy of the command without its module refuses a PDF with a message
// naming the module, leaves no file, and still writes Rich Text and Word.
TEST_F(ExportCli, ACopyWithoutThePdfModuleSaysSoAndWritesTheOtherFormats) {
    const fs::path alone = folder_ / "alone" / "wendle-export";
    fs::create_directories(alone.parent_path());
    fs::copy_file(exporter_, alone);
    const auto run = [&](const fs::path& output) {
        return RunProcess(alone, {Utf8(input_), Utf8(output)}, {}, folder_ / "streams");
    };

    const auto pdf = run(folder_ / "out.pdf");
    EXPECT_EQ(pdf.exitCode, 1);
    const std::string message = "wendle-export: " + Utf8(folder_ / "out.pdf") +
                                ": The PDF export needs wendle-export-pdf.so in the folder of wendle-export"
                                " and could not load it: " +
                                Utf8(alone.parent_path() / "wendle-export-pdf.so") + ": ";
    EXPECT_EQ(pdf.err.rfind(message, 0), 0u) << pdf.err;
    EXPECT_FALSE(fs::exists(folder_ / "out.pdf"));

    const auto rtf = run(folder_ / "out.rtf");
    EXPECT_EQ(rtf.exitCode, 0) << rtf.err;
    EXPECT_EQ(ReadFile(folder_ / "out.rtf"), RtfOf(Sample));
    const auto docx = run(folder_ / "out.docx");
    EXPECT_EQ(docx.exitCode, 0) << docx.err;
    EXPECT_EQ(ReadFile(folder_ / "out.docx").rfind("PK", 0), 0u);
}

}  // namespace
}  // namespace wendle
