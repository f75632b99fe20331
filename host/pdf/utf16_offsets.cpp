/*
 * Converts UTF-16 text to UTF-8 once, in the constructor, and then answers offset lookups in both
 * directions from two tables filled in the same pass. Text made up only of units 1 to 0x7F leaves
 * both tables empty, which the lookups take to mean that the offsets are equal. Otherwise each
 * table has one extra entry for the end of the text, and offsets past the end are clamped to it.
 */
#include "host/pdf/utf16_offsets.h"

#include <algorithm>

namespace wendle::host {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Does not check its input: the caller must already have replaced lone surrogates.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

Utf16Offsets::Utf16Offsets(std::u16string_view text) {
    // Zero is excluded because the loop below turns it into U+FFFD, whose three bytes would shift
    // the later offsets.
    if (std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit != 0 && unit < 0x80; })) {
        utf8_.assign(text.begin(), text.end());
        return;
    }
    utf8_.reserve(text.size() + text.size() / 2);
    byteOfUnit_.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t start = utf8_.size();
        const char16_t unit = text[i];
        char32_t c = unit;
        bool pair = false;
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            pair = true;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit) || unit == 0) {
            c = 0xFFFD;
        }
        AppendUtf8(utf8_, c);
        byteOfUnit_.push_back(static_cast<std::uint32_t>(start));
        if (pair) {
            // The low half maps to the start of the sequence too, so no offset lands inside it.
            byteOfUnit_.push_back(static_cast<std::uint32_t>(start));
            ++i;
        }
        const auto firstUnit = static_cast<std::uint32_t>(byteOfUnit_.size() - (pair ? 2 : 1));
        // Fills just the bytes added in this round: "aé" gives units 0, 1, 1, and the end entry 2
        // follows after the loop.
        unitOfByte_.resize(utf8_.size(), firstUnit);
    }
    byteOfUnit_.push_back(static_cast<std::uint32_t>(utf8_.size()));
    unitOfByte_.push_back(static_cast<std::uint32_t>(text.size()));
}

std::uint32_t Utf16Offsets::ByteOf(std::uint32_t unit) const noexcept {
    if (byteOfUnit_.empty()) return static_cast<std::uint32_t>(std::min<std::size_t>(unit, utf8_.size()));
    return byteOfUnit_[std::min<std::size_t>(unit, byteOfUnit_.size() - 1)];
}

// A byte inside a character gives that character's first unit, so the low half of a pair comes
// back from ByteOf as the high half.
std::uint32_t Utf16Offsets::UnitOf(std::uint32_t byte) const noexcept {
    if (unitOfByte_.empty()) return static_cast<std::uint32_t>(std::min<std::size_t>(byte, utf8_.size()));
    return unitOfByte_[std::min<std::size_t>(byte, unitOfByte_.size() - 1)];
}

}  // namespace wendle::host
