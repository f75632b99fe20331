// Strict UTF-8 as RFC 3629 defines it, standing in for the system conversion:
// overlong forms, encoded surrogates, values above U+10FFFF, stray
// continuation bytes and truncated sequences are all rejected.
#include <stdexcept>

#include "text/utf8.h"

namespace wendle {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

}  // namespace

std::u16string DecodeUtf8(std::string_view bytes) {
    // Written in place, as push_back is not inlined for char16_t strings and
    // dominated the decoding time, into exactly the units that valid text
    // needs (one per byte that starts a character, two for four-byte ones), so
    // that a large document's text holds no unused room.
    std::size_t needed = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        needed += (byte & 0xC0u) != 0x80u ? 1 : 0;
        needed += byte >= 0xF0u && byte <= 0xF4u ? 1 : 0;
    }
    std::u16string text(needed, u'\0');
    std::size_t units = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            text[units++] = static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        // Byte ranges of the second byte for each lead byte (RFC 3629, section 4).
        std::size_t length = 0;
        unsigned char secondLow = 0x80;
        unsigned char secondHigh = 0xBF;
        char32_t value = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0Fu;
            if (lead == 0xE0) secondLow = 0xA0;   // overlong
            if (lead == 0xED) secondHigh = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07u;
            if (lead == 0xF0) secondLow = 0x90;   // overlong
            if (lead == 0xF4) secondHigh = 0x8F;  // above U+10FFFF
        } else {
            throw std::runtime_error(InvalidUtf8Message);
        }
        if (size - i < length) throw std::runtime_error(InvalidUtf8Message);
        const unsigned char second = data[i + 1];
        if (second < secondLow || second > secondHigh) throw std::runtime_error(InvalidUtf8Message);
        value = (value << 6) | (second & 0x3Fu);
        for (std::size_t k = 2; k < length; ++k) {
            const unsigned char next = data[i + k];
            if (!IsContinuation(next)) throw std::runtime_error(InvalidUtf8Message);
            value = (value << 6) | (next & 0x3Fu);
        }
        if (value < 0x10000) {
            text[units++] = static_cast<char16_t>(value);
        } else {
            value -= 0x10000;
            text[units++] = static_cast<char16_t>(0xD800u + (value >> 10));
            text[units++] = static_cast<char16_t>(0xDC00u + (value & 0x3FFu));
        }
        i += length;
    }
    text.resize(units);
    return text;
}

std::string EncodeUtf8(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        char32_t value = text[i];
        if (value < 0x80) {
            bytes.push_back(static_cast<char>(value));
            continue;
        }
        if (value >= 0xD800 && value <= 0xDBFF && i + 1 < size && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            value = 0x10000 + ((value - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (value >= 0xD800 && value <= 0xDFFF) {
            value = 0xFFFD;  // an unpaired surrogate
        }
        if (value < 0x800) {
            bytes.push_back(static_cast<char>(0xC0 | (value >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        } else if (value < 0x10000) {
            bytes.push_back(static_cast<char>(0xE0 | (value >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        } else {
            bytes.push_back(static_cast<char>(0xF0 | (value >> 18)));
            bytes.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        }
    }
    return bytes;
}

}  // namespace wendle
