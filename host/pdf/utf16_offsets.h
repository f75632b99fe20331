// Pango counts text in UTF-8 bytes, the layout interface in UTF-16 code
// units: the text converted once, with the offset tables both ways.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wendle::host {

class Utf16Offsets {
public:
    // Unpaired surrogates and U+0000 become U+FFFD, so the UTF-8 is always
    // valid for Pango; every code unit still maps to a byte offset.
    explicit Utf16Offsets(std::u16string_view text);

    const std::string& Utf8() const noexcept { return utf8_; }
    // Byte offset of a code-unit position (0 to length, clamped).
    std::uint32_t ByteOf(std::uint32_t unit) const noexcept;
    // Code-unit position of the character that holds a byte (0 to size).
    std::uint32_t UnitOf(std::uint32_t byte) const noexcept;

private:
    std::string utf8_;
    // Empty for text of ASCII alone, where a unit and its byte have the same
    // offset: 8 bytes a unit less for the long paragraphs that usually are.
    std::vector<std::uint32_t> byteOfUnit_;  // size = units + 1
    std::vector<std::uint32_t> unitOfByte_;  // size = bytes + 1
};

}  // namespace wendle::host
