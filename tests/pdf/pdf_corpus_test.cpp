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
    const std::string folder = testing::FreshFolder("pdf_corpus");
    const std::vector<testing::CorpusDocument> documents = testing::CorpusDocuments();
    if (documents.empty()) GTEST_SKIP() << testing::NoCorpusMessage();
    for (const testing::CorpusDocument& document : documents) {
        const DocumentText text = DecodeDocumentBytes(document.bytes);
        const std::string file = RenderPdf(ParseMarkdown(text.text));
        EXPECT_TRUE(RenderMarkdownAsPdf(text.text) == file) << document.name;
        const testing::PdfStructure pdf = testing::ReadPdfStructure(file);
        EXPECT_EQ(pdf.error, "") << document.name;
#ifndef _WIN32
        const std::string path = folder + "/" + fs::path(document.name).stem().string() + ".pdf";
        testing::WriteBytes(path, file);
        EXPECT_EQ(std::system(("qpdf --check '" + path + "' >/dev/null 2>&1").c_str()), 0) << path;
#endif
    }
    EXPECT_GT(documents.size(), 10u);
}

}  // namespace
}  // namespace wendle
