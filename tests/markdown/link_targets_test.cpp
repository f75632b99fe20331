/*
 * Checks the text functions that links are built from, each called directly on short literals:
 * decoding character references, finding brackets, normalizing labels, measuring and unescaping
 * destinations, and recognizing web links. Positions and lengths count UTF-16 units. The two
 * scanning functions report failure as nullopt, because 0 can be a valid answer.
 */
#include "markdown/link_targets.h"

#include <gtest/gtest.h>

#include "tests/markdown/model_text.h"

namespace wendle {
namespace {

TEST(DecodeCharacterReference, Cases) {
    struct Case {
        const char16_t* name;
        const char16_t* decoded;
    };
    // Names come without '&' and ';', and an empty result means that nothing was decoded. Zero, a
    // surrogate and 0x110000 give U+FFFD, while much larger numbers are refused like malformed
    // ones.
    const Case cases[] = {
        {u"amp", u"&"},          {u"AMP", u""},           {u"#65", u"A"},
        {u"#x41", u"A"},         {u"#X41", u"A"},         {u"#0", u"\uFFFD"},
        {u"#xD800", u"\uFFFD"},  {u"#x110000", u"\uFFFD"}, {u"#", u""},
        {u"#x", u""},            {u"#123456789", u""},    {u"#12a", u""},
        {u"#x1F600", u"\U0001F600"}, {u"#00000065", u"A"}, {u"#xFFFFFFFF", u""},
        {u"#99999999", u""},  // too large before the last digit
        {u"nbsp", u"\u00A0"},  {u"rdquo", u"\u201D"},
        {u"", u""},              {u"#-1", u""},           {u"#xg", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test::Utf8(DecodeCharacterReference(c.name)), test::Utf8(c.decoded)) << test::Utf8(c.name);
    }
}

TEST(FindClosingBracket, Cases) {
    EXPECT_EQ(FindClosingBracket(u"a \\] b]", 0), 6U);
    // The search starts inside an open bracket, so "[a]" is a nested pair and the outer bracket
    // stays unclosed.
    EXPECT_EQ(FindClosingBracket(u"[a] b", 0), std::nullopt);
    EXPECT_EQ(FindClosingBracket(u"[a]]", 0), 3U);
    // The first backslash escapes the second, which leaves the ']' at 2 free to close.
    EXPECT_EQ(FindClosingBracket(u"\\\\]", 0), 2U);
    EXPECT_EQ(FindClosingBracket(u"x]", 2), std::nullopt);
}

TEST(NormalizeLabel, Cases) {
    EXPECT_EQ(NormalizeLabel(u"  Foo   BAR  "), u"foo bar");
    EXPECT_EQ(NormalizeLabel(u"a\t\nB\u3000c"), u"a b c");
    EXPECT_EQ(NormalizeLabel(u" \t "), u"");
    EXPECT_EQ(NormalizeLabel(u"\u0391\u00A0x"), u"\u03B1\u00A0x");  // no-break space is kept
}

TEST(ScanDestination, Cases) {
    EXPECT_EQ(ScanDestination(u"<a b> rest"), 5U);
    EXPECT_EQ(ScanDestination(u"a(b)c d"), 5U);
    EXPECT_EQ(ScanDestination(u"a(b d"), std::nullopt);
    EXPECT_EQ(ScanDestination(u"a\\)b)"), 4U);
    // An empty destination is a success of length 0, unlike the unbalanced "a(b d" above.
    EXPECT_EQ(ScanDestination(u""), 0U);
    EXPECT_EQ(ScanDestination(u")x"), 0U);
    EXPECT_EQ(ScanDestination(u"<a\\>b"), std::nullopt);
    // Two backslashes make one escaped backslash, so the '>' at 4 closes and the length is 5; in
    // the case before, the '>' itself is escaped.
    EXPECT_EQ(ScanDestination(u"<a\\\\>b"), 5U);
    EXPECT_EQ(ScanDestination(u"abc"), 3U);
}

TEST(UnescapeDestination, Cases) {
    // The unknown name in "&x;" stays as written, as does a backslash before a letter in the next
    // case.
    EXPECT_EQ(UnescapeDestination(u"a\\_b&amp;c&x;"), u"a_b&c&x;");
    EXPECT_EQ(UnescapeDestination(u"\\a\\\\&#x41;&"), u"\\a\\A&");
}

TEST(IsWebLink, Cases) {
    EXPECT_TRUE(IsWebLink(u"HTTPS://x"));
    EXPECT_TRUE(IsWebLink(u"http://"));
    EXPECT_TRUE(IsWebLink(u"Mailto:a@b"));
    EXPECT_FALSE(IsWebLink(u"http:/x"));
    EXPECT_FALSE(IsWebLink(u"ftp://x"));
    EXPECT_FALSE(IsWebLink(u"#anchor"));
    EXPECT_FALSE(IsWebLink(u"docs/readme.md"));
    EXPECT_FALSE(IsWebLink(u""));
}

}  // namespace
}  // namespace wendle
