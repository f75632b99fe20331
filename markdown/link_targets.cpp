/*
 * Turns the raw text of labels, destinations and character references into the forms the parser
 * stores and compares. For a reference definition, the block parser finds the label's closing
 * bracket, normalises the label, measures the destination, strips any angle brackets and only then
 * unescapes what is left. Measuring has to precede unescaping, because a decoded bracket or space
 * would otherwise look like syntax. The functions share no mutable state; failure is reported as
 * nullopt, false or an empty string.
 */
#include "markdown/link_targets.h"

#include <array>
#include <cstdint>

#include "markdown/char_classes.h"
#include "markdown/markdown_text.h"

namespace wendle {
namespace {

struct NamedReference {
    std::u16string_view name;
    // A single UTF-16 unit, so a name can't map to a character outside the Basic Multilingual
    // Plane.
    char16_t character;
};

// The only names known; any other name is not a reference.
constexpr std::array<NamedReference, 19> kNamedReferences{{
    {u"amp", u'&'},        {u"lt", u'<'},         {u"gt", u'>'},
    {u"quot", u'"'},       {u"apos", u'\''},      {u"nbsp", u'\u00A0'},
    {u"copy", u'\u00A9'},  {u"reg", u'\u00AE'},   {u"trade", u'\u2122'},
    {u"mdash", u'\u2014'}, {u"ndash", u'\u2013'}, {u"hellip", u'\u2026'},
    {u"bull", u'\u2022'},  {u"euro", u'\u20AC'},  {u"pound", u'\u00A3'},
    {u"rsquo", u'\u2019'}, {u"lsquo", u'\u2018'}, {u"ldquo", u'\u201C'},
    {u"rdquo", u'\u201D'},
}};

constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;

std::u16string DecodeNumericReference(std::u16string_view digits, std::uint32_t base) {
    if (digits.empty() || digits.size() > 8) return {};
    std::uint32_t value = 0;
    for (const char16_t digit : digits) {
        const char16_t lower = ToLower(digit);
        std::uint32_t digitValue;
        if (lower >= u'0' && lower <= u'9') {
            digitValue = static_cast<std::uint32_t>(lower - u'0');
        } else if (lower >= u'a' && lower <= u'f') {
            digitValue = static_cast<std::uint32_t>(lower - u'a') + 10;
        } else {
            return {};
        }
        // Testing the value before multiplying prevents overflow: the largest value let through
        // gives 0x10FFFF * 16 + 15 = 0x10FFFFFF, which fits in 32 bits. The base test rejects hex
        // letters in a decimal reference.
        if (digitValue >= base || value > kMaxCodePoint) return {};
        value = value * base + digitValue;
    }
    // Zero, surrogates and values past the Unicode range still count as references, so they yield
    // a visible replacement character, not an empty result.
    if (value == 0 || value > kMaxCodePoint || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::u16string(1, u'\uFFFD');
    }
    if (value <= 0xFFFF) return std::u16string(1, static_cast<char16_t>(value));
    // Splits the value into a surrogate pair: 0x1F600 gives offset 0xF600, whose upper bits 0x3D
    // make 0xD83D and lower ten bits 0x200 make 0xDE00.
    const std::uint32_t offset = value - 0x10000;
    return {static_cast<char16_t>(0xD800 + (offset >> 10)),
            static_cast<char16_t>(0xDC00 + (offset & 0x3FF))};
}

}  // namespace

std::u16string DecodeCharacterReference(std::u16string_view name) {
    if (!name.empty() && name[0] == u'#') {
        if (name.size() > 1 && (name[1] == u'x' || name[1] == u'X')) {
            return DecodeNumericReference(name.substr(2), 16);
        }
        return DecodeNumericReference(name.substr(1), 10);
    }
    // Nineteen short names: a linear walk is as fast as any lookup structure
    // and needs no initialisation.
    for (const NamedReference& reference : kNamedReferences) {
        // The comparison is case-sensitive, so "AMP" is not found.
        if (reference.name == name) return std::u16string(1, reference.character);
    }
    return {};
}

std::optional<std::size_t> FindClosingBracket(std::u16string_view text, std::size_t start) {
    // The opening bracket before start is already counted, so in "a[b]c]" scanned from 0 the inner
    // pair cancels out and the result is 5.
    std::size_t depth = 1;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch == u'\\' && i + 1 < text.size() && IsEscapable(text[i + 1])) {
            ++i;
        } else if (ch == u'[') {
            ++depth;
        } else if (ch == u']') {
            if (depth == 1) return i;
            --depth;
        }
    }
    return std::nullopt;
}

bool NormalizeLabelWithin(std::u16string_view label, std::size_t limit, std::u16string& key) {
    label = TrimSpacesAndTabs(label);
    key.clear();
    bool pendingSpace = false;
    for (const char16_t ch : label) {
        if (IsWhitespace(ch)) {
            pendingSpace = true;
            continue;
        }
        if (pendingSpace) {
            // A whitespace run is written as one space only once another character follows, so the
            // key never ends in one: "Foo \t Bar" becomes "foo bar".
            key.push_back(u' ');
            pendingSpace = false;
        }
        key.push_back(ToLower(ch));
        // A key of exactly limit units passes; on false, key holds only a partial label.
        if (key.size() > limit) return false;
    }
    return true;
}

std::u16string NormalizeLabel(std::u16string_view label) {
    std::u16string key;
    key.reserve(label.size());
    // The result can be ignored: no unit of the label adds more than one unit to the key, so this
    // limit is never exceeded.
    NormalizeLabelWithin(label, label.size(), key);
    return key;
}

std::optional<std::size_t> ScanDestination(std::u16string_view text) {
    if (text.empty()) return 0;
    if (text[0] == u'<') {
        for (std::size_t i = 1; i < text.size(); ++i) {
            // An even count of backslashes means they escape one another and leave the '>' active.
            // The returned length includes both angle brackets.
            if (text[i] == u'>' && CountBackslashesBefore(text, i, 0) % 2 == 0) return i + 1;
        }
        return std::nullopt;
    }
    std::size_t depth = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t ch = text[i];
        if (ch == u'\\' && i + 1 < text.size() && IsEscapable(text[i + 1])) {
            i += 2;
            continue;
        }
        if (ch == u'(') {
            ++depth;
        } else if (ch == u')') {
            // An unmatched ')' belongs to the surrounding text: "a(b)c) x" gives 5. A leading one
            // gives 0, which callers must tell apart from nullopt.
            if (depth == 0) break;
            --depth;
        } else if (IsWhitespace(ch)) {
            break;
        }
        ++i;
    }
    // Whitespace inside open parentheses makes the scan fail, as in "a(b c".
    if (depth != 0) return std::nullopt;
    return i;
}

std::u16string UnescapeDestination(std::u16string_view text) {
    if (text.find_first_of(u"\\&") == std::u16string_view::npos) return std::u16string(text);
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t ch = text[i];
        if (ch == u'\\' && i + 1 < text.size() && IsEscapable(text[i + 1])) {
            // Output is never scanned again, so "\&amp;" yields the literal text "&amp;".
            out.push_back(text[i + 1]);
            i += 2;
            continue;
        }
        if (ch == u'&') {
            const std::size_t semicolon = FindReferenceEnd(text, i);
            if (semicolon != std::u16string_view::npos) {
                const std::u16string decoded =
                    DecodeCharacterReference(text.substr(i + 1, semicolon - i - 1));
                if (!decoded.empty()) {
                    out += decoded;
                    i = semicolon + 1;
                    continue;
                }
            }
        }
        // An '&' that starts no known reference is kept as it is, and scanning resumes right after
        // it.
        out.push_back(ch);
        ++i;
    }
    return out;
}

bool IsWebLink(std::u16string_view target) {
    std::u16string prefix;
    for (std::size_t i = 0; i < target.size() && i < 8; ++i) prefix.push_back(ToLower(target[i]));
    const std::u16string_view lowered = prefix;
    return lowered.starts_with(u"https://") || lowered.starts_with(u"http://") ||
           lowered.starts_with(u"mailto:");
}

}  // namespace wendle
