// The host layer's map between UTF-16 positions and Pango's UTF-8 bytes.
#ifndef _WIN32
#include <gtest/gtest.h>

#include "host/pdf/utf16_offsets.h"

namespace wendle::host {
namespace {

TEST(Utf16Offsets, EveryCodeUnitMapsToItsCharactersBytes) {
    // a, e-acute (2 bytes), a surrogate pair (4 bytes), U+0000 and a lone
    // surrogate (each U+FFFD, 3 bytes), b.
    const std::u16string text = u"a\u00e9\U0001F600" + std::u16string(1, u'\0') + std::u16string(1, u'\xDC00') + u"b";
    const Utf16Offsets offsets(text);
    EXPECT_EQ(offsets.Utf8(), "a\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD" "b");
    const std::uint32_t bytes[] = {0, 1, 3, 3, 7, 10, 13, 14};
    for (std::uint32_t unit = 0; unit <= text.size(); ++unit) EXPECT_EQ(offsets.ByteOf(unit), bytes[unit]) << unit;
    const std::uint32_t units[] = {0, 1, 1, 2, 2, 2, 2, 4, 4, 4, 5, 5, 5, 6, 7};
    for (std::uint32_t byte = 0; byte <= offsets.Utf8().size(); ++byte)
        EXPECT_EQ(offsets.UnitOf(byte), units[byte]) << byte;
    EXPECT_EQ(offsets.ByteOf(99), 14u);  // clamped
}

TEST(Utf16Offsets, AsciiUnitsAreTheirBytes) {
    for (const std::u16string& text : {std::u16string(u"plain text"), std::u16string()}) {
        const Utf16Offsets offsets(text);
        EXPECT_EQ(offsets.Utf8(), std::string(text.begin(), text.end()));
        for (std::uint32_t i = 0; i <= text.size(); ++i) {
            EXPECT_EQ(offsets.ByteOf(i), i);
            EXPECT_EQ(offsets.UnitOf(i), i);
        }
        EXPECT_EQ(offsets.ByteOf(99), text.size());  // clamped
        EXPECT_EQ(offsets.UnitOf(99), text.size());
    }
}

}  // namespace
}  // namespace wendle::host
#endif
