// Exports a parsed document as a PDF 1.7 file: US Letter pages, Type 3 fonts
// captured from the drawn glyphs, link annotations for web addresses and
// heading anchors.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "markdown/document_model.h"
#include "pdf/pdf_builder.h"
#include "text/atomic_file.h"

namespace wendle {

// Raised when a document repeats its link targets so often that the file
// would grow out of proportion to the document.
inline constexpr std::string_view PdfLinksTooLong =
    "The document repeats its link targets too often to be exported to PDF.";

// Raised when a document's tables would take more markup than a file of
// sensible size holds (markdown/table_markup.h), before any is laid out.
inline constexpr std::string_view PdfTablesTooLarge = "The document's tables are too large to be exported to PDF.";

// Lays the blocks out and writes the file atomically, a piece at a time; the
// target is replaced only when the whole file was written.
void ExportPdf(const std::u16string& path, const Document& blocks);

// The whole file in memory, for the blocks given.
std::string RenderPdf(const Document& blocks);

// The same file for a Markdown text, parsed as the layout goes: each block is
// laid out as soon as the parser completes it and then dropped, so that the
// document is never held whole.
std::string RenderMarkdownAsPdf(std::u16string_view markdown);

// The file for a builder whose blocks have all been laid out or queued.
std::string BuildPdf(PdfBuilder& builder);
// The same bytes handed to add in pieces, never held whole.
void WritePdf(PdfBuilder& builder, const BytePieces& add);

// RenderMarkdownAsPdf's bytes in pieces: neither the document nor the file
// is ever held whole.
void StreamMarkdownAsPdf(std::u16string_view markdown, const std::function<void(std::string_view)>& emit);

// A PDF literal string of the target's UTF-8 bytes, percent-encoding bytes
// outside printable ASCII and escaping parentheses and backslashes.
std::string UriString(std::u16string_view target);

}  // namespace wendle
