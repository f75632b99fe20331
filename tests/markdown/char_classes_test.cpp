#include "markdown/char_classes.h"

#include <gtest/gtest.h>

#include <cwctype>

namespace wendle {
namespace {

// ASCII behaves exactly as the C library's tests in the "C" locale.
TEST(CharClasses, AsciiMatchesTheCLibrary) {
    for (char16_t ch = 0; ch < 0x80; ++ch) {
        const auto wide = static_cast<std::wint_t>(ch);
        EXPECT_EQ(IsWhitespace(ch), std::iswspace(wide) != 0) << int(ch);
        EXPECT_EQ(IsAlphanumeric(ch), std::iswalnum(wide) != 0) << int(ch);
        EXPECT_EQ(ToLower(ch), static_cast<char16_t>(std::towlower(wide))) << int(ch);
    }
}

TEST(CharClasses, BeyondAscii) {
    struct Case {
        char16_t unit;
        bool space;
        bool alnum;
        char16_t lower;
    };
    const Case cases[] = {
        {u'\u00A0', false, false, u'\u00A0'},  // no-break space does not break words
        {u'\u2003', true, false, u'\u2003'},
        {u'\u3000', true, false, u'\u3000'},
        {u'\u2028', true, false, u'\u2028'},
        {u'\u0085', false, false, u'\u0085'},
        {u'\u00C9', false, true, u'\u00E9'},
        {u'\u0416', false, true, u'\u0436'},   // Cyrillic capital zhe
        {u'\u4E2D', false, true, u'\u4E2D'},   // CJK ideograph
        {u'\u0301', false, true, u'\u0301'},   // combining acute accent
        {u'\u0663', false, true, u'\u0663'},   // Arabic-Indic digit three
        {u'\u2160', false, true, u'\u2170'},   // Roman numeral one
        {u'\u00BF', false, false, u'\u00BF'},
        {u'\u0130', false, true, u'i'},
        {u'\u1E9E', false, true, u'\u00DF'},
        {u'\uFF21', false, true, u'\uFF41'},   // fullwidth A
        {char16_t{0xD83D}, false, false, char16_t{0xD83D}},  // surrogate
        {u'\uFFFF', false, false, u'\uFFFF'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsWhitespace(c.unit), c.space) << std::hex << int(c.unit);
        EXPECT_EQ(IsAlphanumeric(c.unit), c.alnum) << std::hex << int(c.unit);
        EXPECT_EQ(ToLower(c.unit), c.lower) << std::hex << int(c.unit);
    }
}

}  // namespace
}  // namespace wendle
