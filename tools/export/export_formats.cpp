/*
 * Holds the table of formats the exporter can write and finds a row in it by exact name or by the
 * ending of a path. Each row joins its texts to function pointers, and a null pointer means the
 * format cannot be produced that way. The lookups hand out pointers into this one constant table,
 * so callers may keep them and have nothing to free.
 */
#include "tools/export/export_formats.h"

#include <array>

#include "docx/word_export.h"
#include "pdf/pdf_export.h"
#include "reading/reading_rtf.h"

namespace wendle {
namespace {

// Swaps the arguments: the table's writers take the path last, the Word exporter takes it first.
void WriteWordFile(const Document& blocks, const std::u16string& path) {
    ExportWordDocument(path, blocks);
}

void WriteWordFileFromMarkdown(std::u16string_view markdown, const std::u16string& path) {
    ExportMarkdownAsWordDocument(path, markdown);
}

// One row per format. A new format adds its row here and its library to
// tools/export/CMakeLists.txt.
const std::array Formats{
    ExportFormat{"rtf", ".rtf", "Rich Text, as the Reading view shows it", &BuildReadingRtf, &StreamMarkdownAsReadingRtf,
                 nullptr},
    ExportFormat{"docx", ".docx", "Word document", nullptr, nullptr, &WriteWordFile, nullptr,
                 &WriteWordFileFromMarkdown},
    ExportFormat{"pdf", ".pdf", "PDF file on US Letter pages", &RenderPdf, &StreamMarkdownAsPdf, nullptr,
                 &RenderMarkdownAsPdf},
};

char16_t LowerAscii(char16_t ch) {
    return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch - u'A' + u'a') : ch;
}

// Folds only the letters of text, so ending must already be lower case: "A.RTF" matches ".rtf",
// but an ending spelled ".RTF" would match nothing.
bool EndsWithIgnoringCase(std::u16string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    const std::u16string_view tail = text.substr(text.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        if (LowerAscii(tail[i]) != static_cast<char16_t>(ending[i])) return false;
    }
    return true;
}

bool Equals(std::u16string_view text, std::string_view ascii) {
    if (text.size() != ascii.size()) return false;
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        if (text[i] != static_cast<char16_t>(ascii[i])) return false;
    }
    return true;
}

}  // namespace

std::span<const ExportFormat> ExportFormats() { return Formats; }

const ExportFormat* FindExportFormatByName(std::u16string_view name) {
    for (const ExportFormat& format : Formats) {
        if (Equals(name, format.name)) return &format;
    }
    return nullptr;
}

const ExportFormat* FindExportFormatForPath(std::u16string_view path) {
    for (const ExportFormat& format : Formats) {
        if (EndsWithIgnoringCase(path, format.extension)) return &format;
    }
    return nullptr;
}

}  // namespace wendle
