/*
 * Turns the bytes of a Markdown file into text with LF line breaks, and back again. Decoding picks
 * the encoding from the byte order mark, records the style of the first line break and then
 * normalizes them all; encoding applies the recorded encoding and line ending. A file with mixed
 * line breaks is therefore saved with one kind throughout. Loading and saving only put the file
 * read and the atomic write around these two halves.
 */
#include "text/document_text.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "text/line_endings.h"
#include "text/atomic_file.h"
#include "text/document_file.h"
#include "text/find_unit.h"
#include "text/utf8.h"

namespace wendle {
namespace {

// Needs an even number of bytes, which DecodeDocumentBytes checks first: a last odd byte would be
// dropped silently. The bytes 41 00 give U+0041 in little-endian order and U+4100 in big-endian
// order.
std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Goes through unsigned char because a plain char of 0x80 or more may be negative and
        // would spill ones into the upper half.
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        text[i] = bigEndian ? static_cast<char16_t>((first << 8) | second)
                            : static_cast<char16_t>((second << 8) | first);
    }
    return text;
}

void AppendUtf16(std::string& bytes, std::u16string_view text, bool bigEndian) {
    const std::size_t start = bytes.size();
    bytes.resize(start + 2 * text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto high = static_cast<char>(text[i] >> 8);
        const auto low = static_cast<char>(text[i] & 0xFF);
        bytes[start + 2 * i] = bigEndian ? high : low;
        bytes[start + 2 * i + 1] = bigEndian ? low : high;
    }
}

// The first line break decides: CR LF (also when there is none), LF or CR.
// firstCr: where the text's first CR is, or its end. A text without a line
// break is scanned once for each kind, a block of units a step.
std::u16string DetectLineEnding(std::u16string_view text, const char16_t* firstCr) {
    const char16_t* const end = text.data() + text.size();
    // The LF search stops at firstCr, so the result is the earlier of the two breaks: index 1 for
    // "a LF b CR", and firstCr itself when no LF comes before it.
    const char16_t* const at = std::min(firstCr, FindUnit(text.data(), firstCr, u'\n'));
    if (at == end) return u"\r\n";
    if (*at == u'\r' && at + 1 < end && at[1] == u'\n') return u"\r\n";
    return std::u16string(1, *at);
}

}  // namespace

DocumentText DecodeDocumentBytes(std::string_view bytes) {
    DocumentText document;
    std::u16string decoded;
    const auto starts = [&](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
    if (bytes.size() >= 2 && (starts("\xFF\xFE") || starts("\xFE\xFF"))) {
        const bool bigEndian = starts("\xFE\xFF");
        document.encoding = bigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
        // The mark is two bytes long, so the whole size is odd exactly when the text after the
        // mark is.
        if (bytes.size() % 2 != 0) {
            throw std::runtime_error("This UTF-16 file ends with an incomplete character.");
        }
        decoded = DecodeUtf16(bytes.substr(2), bigEndian);
    } else {
        if (bytes.size() >= 3 && starts("\xEF\xBB\xBF")) {
            document.encoding = TextEncoding::Utf8Bom;
            bytes.remove_prefix(3);
        }
        decoded = DecodeUtf8(bytes);
    }
    const char16_t* const end = decoded.data() + decoded.size();
    // Points into decoded, so it must not be used once decoded has been moved from.
    const char16_t* const firstCr = FindUnit(decoded.data(), end, u'\r');
    document.lineEnding = DetectLineEnding(decoded, firstCr);
    // Text with LF breaks only is already normal: no second copy of it.
    if (firstCr == end) {
        document.text = std::move(decoded);
    } else {
        document.text = NormalizeLineEndings(decoded);
    }
    return document;
}

DocumentText LoadDocumentText(const std::u16string& path) {
    return DecodeDocumentBytes(ReadDocumentFile(path));
}

std::string EncodeDocumentText(const DocumentText& document) {
    // The text in memory breaks lines with LF; another line ending needs a copy.
    std::u16string withLineEndings;
    std::u16string_view output = document.text;
    if (document.lineEnding != u"\n") {
        withLineEndings.reserve(document.text.size());
        for (const char16_t ch : document.text) {
            if (ch == u'\n') {
                withLineEndings += document.lineEnding;
            } else {
                withLineEndings.push_back(ch);
            }
        }
        // The view now refers to withLineEndings, which is declared outside this block so that it
        // lives until the encoding is done.
        output = withLineEndings;
    }
    std::string bytes;
    switch (document.encoding) {
        case TextEncoding::Utf8:
            bytes = EncodeUtf8(output);
            break;
        case TextEncoding::Utf8Bom:
            bytes = "\xEF\xBB\xBF";
            bytes += EncodeUtf8(output);
            break;
        case TextEncoding::Utf16LE:
            bytes = "\xFF\xFE";
            AppendUtf16(bytes, output, false);
            break;
        case TextEncoding::Utf16BE:
            bytes = "\xFE\xFF";
            AppendUtf16(bytes, output, true);
            break;
    }
    return bytes;
}

void SaveDocumentText(const std::u16string& path, const DocumentText& document) {
    // Encoding finishes before the write begins, so a failure to encode leaves the existing file
    // as it was.
    WriteFileAtomically(path, EncodeDocumentText(document));
}

}  // namespace wendle
