// Arbitrary Markdown through the whole PDF export into memory; the file's
// structure must hold: every cross-reference offset at its object, every
// stream length right, every page, font and annotation reference resolved.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "markdown/markdown_parser.h"
#include "pdf/pdf_export.h"
#include "tests/fuzz/support/pdf_structure.h"
#include "text/document_text.h"

// fontconfig loses a few bytes once while it parses its configuration.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Layout time grows with the text; bigger inputs find nothing new.
    if (size > 32 * 1024) return 0;
    wendle::DocumentText text;
    try {
        text = wendle::DecodeDocumentBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error&) {
        return 0;  // not a Markdown file the program would open
    }
    const std::string file = wendle::RenderPdf(wendle::ParseMarkdown(text.text));
    const wendle::testing::PdfStructure pdf = wendle::testing::ReadPdfStructure(file);
    if (!pdf.error.empty()) {
        std::fprintf(stderr, "broken PDF structure: %s\n", pdf.error.c_str());
        std::abort();
    }
    return 0;
}
