// Every real-world document of the shared corpus exports to a sound file;
// natively qpdf checks it too. Laid out as the parser goes, block by block,
// it is the same file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "markdown/markdown_parser.h"
#include "pdf/pdf_export.h"
#include "tests/fuzz/support/pdf_structure.h"
#include "tests/support/test_files.h"
#include "text/document_text.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;

TEST(PdfCorpus, EveryDocumentExportsToASoundFile) {
    const fs::path corpus = fs::path(testing::Environment("WENDLE_SOURCE_DIR")) / ".." / "shared" / "corpus";
    const std::string folder = testing::FreshFolder("pdf_corpus");
    std::size_t documents = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
        if (entry.path().extension() != ".md") continue;
        ++documents;
        const DocumentText text = DecodeDocumentBytes(testing::ReadBytes(entry.path().string()));
        const std::string file = RenderPdf(ParseMarkdown(text.text));
        EXPECT_TRUE(RenderMarkdownAsPdf(text.text) == file) << entry.path().filename();
        const testing::PdfStructure pdf = testing::ReadPdfStructure(file);
        EXPECT_EQ(pdf.error, "") << entry.path().filename();
#ifndef _WIN32
        const std::string path = folder + "/" + entry.path().stem().string() + ".pdf";
        testing::WriteBytes(path, file);
        EXPECT_EQ(std::system(("qpdf --check '" + path + "' >/dev/null 2>&1").c_str()), 0) << path;
#endif
    }
    EXPECT_GT(documents, 10u);
}

}  // namespace
}  // namespace wendle
