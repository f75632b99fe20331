// Character classes of one UTF-16 code unit, the same on every host: the
// whitespace and alphanumeric tests and the lower-case mapping that heading
// slugs, reference labels, link classes and emphasis rules use. ASCII behaves
// like the C library's iswspace, iswalnum and towlower; the rest of the Basic
// Multilingual Plane follows Unicode's data (tools/unicode generates the
// table), where the C libraries of different systems disagree.
#pragma once

namespace wendle {

bool IsUnicodeWhitespaceSlow(char16_t unit);
bool IsUnicodeAlphanumericSlow(char16_t unit);
char16_t ToLowerSlow(char16_t unit);

// Tab, line feed, vertical tab, form feed, carriage return, space and the
// Unicode space and separator characters that break words (not no-break
// spaces).
inline bool IsWhitespace(char16_t unit) {
    if (unit < 0x80) return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
    return IsUnicodeWhitespaceSlow(unit);
}

// Letters, combining marks and digits.
inline bool IsAlphanumeric(char16_t unit) {
    if (unit < 0x80) {
        return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z') ||
               (unit >= u'A' && unit <= u'Z');
    }
    return IsUnicodeAlphanumericSlow(unit);
}

// Unicode's simple lower-case mapping; surrogates map to themselves.
inline char16_t ToLower(char16_t unit) {
    if (unit < 0x80) {
        return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + 0x20) : unit;
    }
    return ToLowerSlow(unit);
}

}  // namespace wendle
