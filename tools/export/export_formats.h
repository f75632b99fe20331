// The file formats wendle-export writes, as one table. A format gives either
// the finished file as bytes (which the exporter writes atomically or to
// standard output) or a writer that puts the file at a path itself.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "markdown/document_model.h"

namespace wendle {

struct ExportFormat {
    std::string_view name;         // the value of --to
    std::string_view extension;    // lower case, with the dot
    std::string_view description;  // for --help
    std::string (*bytes)(const Document& blocks);
    // Optional: the same bytes in pieces, straight from the Markdown text,
    // which is parsed as the writing goes; used in place of bytes.
    void (*stream)(std::u16string_view markdown, const std::function<void(std::string_view)>& emit);
    // Used when bytes is null; such a format cannot go to standard output.
    void (*writeFile)(const Document& blocks, const std::u16string& path);
    // Optional: the bytes straight from the Markdown text, which is parsed as
    // the building goes; used in place of bytes for files and standard output
    // alike when there is no stream.
    std::string (*markdownBytes)(std::u16string_view markdown) = nullptr;
    // Optional: the file at a path straight from the Markdown text, which is
    // parsed as the writing goes; used in place of writeFile.
    void (*writeMarkdownFile)(std::u16string_view markdown, const std::u16string& path) = nullptr;
};

std::span<const ExportFormat> ExportFormats();

// Null when no format has that name (exactly, lower case).
const ExportFormat* FindExportFormatByName(std::u16string_view name);

// By the path's extension in any letter case; null when none matches.
const ExportFormat* FindExportFormatForPath(std::u16string_view path);

}  // namespace wendle
