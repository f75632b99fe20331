// A Markdown document as loaded from and saved to disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wendle {

enum class TextEncoding : std::int32_t {
    Utf8 = 0,     // no byte order mark; also an empty file
    Utf8Bom = 1,  // EF BB BF
    Utf16LE = 2,  // FF FE
    Utf16BE = 3,  // FE FF
};

struct DocumentText {
    std::u16string text;                // LF line breaks only, no byte order mark
    std::u16string lineEnding = u"\r\n";  // written back on save: CR LF, LF or CR
    TextEncoding encoding = TextEncoding::Utf8;

    friend bool operator==(const DocumentText&, const DocumentText&) = default;
};

// The largest file that loads: 16 MiB.
inline constexpr std::uint64_t MaxDocumentBytes = 16u * 1024u * 1024u;

// Reads and decodes a Markdown file.
DocumentText LoadDocumentText(const std::u16string& path);

// The decoding half of LoadDocumentText, on bytes already read.
DocumentText DecodeDocumentBytes(std::string_view bytes);

// The encoding half of SaveDocumentText.
std::string EncodeDocumentText(const DocumentText& document);

// Encodes the document in its own encoding and line ending and writes it
// atomically.
void SaveDocumentText(const std::u16string& path, const DocumentText& document);

}  // namespace wendle
