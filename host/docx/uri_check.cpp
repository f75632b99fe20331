// Stands in for the system's URL parser. It accepts what that parser accepts
// for the addresses the Word export checks (web and mail links, and the
// relative targets of the package's own relationships) and fails with the
// same E_INVALIDARG:
//   - surrounding spaces and control characters are ignored, and the text ends
//     at a NUL as a C string would;
//   - every '%' must start two hexadecimal digits, anywhere in the address;
//   - an address needs a scheme ("name:") unless relative ones are allowed;
//   - after "scheme://", a port must be decimal digits up to 65535 and a
//     bracketed host that stands alone must be a valid IPv6 or IPvFuture
//     literal.
// Everything else (spaces, non-ASCII text, empty hosts) is accepted; the
// parser would percent-encode it.
#include "docx/uri_check.h"

#include <string>

namespace wendle {
namespace {

constexpr std::int32_t InvalidArgument = static_cast<std::int32_t>(0x80070057u);
constexpr unsigned MaxPort = 65535;

bool IsAsciiDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }
bool IsAsciiAlpha(char16_t ch) { return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z'); }
bool IsHexDigit(char16_t ch) {
    return IsAsciiDigit(ch) || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

std::u16string_view Trimmed(std::u16string_view text) {
    const std::size_t nul = text.find(u'\0');
    if (nul != std::u16string_view::npos) text = text.substr(0, nul);
    while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
    while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
    return text;
}

bool PercentEscapesComplete(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') continue;
        if (i + 2 >= text.size() || !IsHexDigit(text[i + 1]) || !IsHexDigit(text[i + 2])) {
            return false;
        }
        i += 2;
    }
    return true;
}

// Length of "scheme:" at the start, 0 when there is none.
std::size_t SchemeLength(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() &&
           (IsAsciiAlpha(text[i]) || IsAsciiDigit(text[i]) || text[i] == u'+' ||
            text[i] == u'-' || text[i] == u'.')) {
        ++i;
    }
    return i > 0 && i < text.size() && text[i] == u':' ? i + 1 : 0;
}

bool IsDecOctet(std::u16string_view text) {
    if (text.empty() || text.size() > 3) return false;
    unsigned value = 0;
    for (const char16_t ch : text) {
        if (!IsAsciiDigit(ch)) return false;
        value = value * 10 + static_cast<unsigned>(ch - u'0');
    }
    return value <= 255 && (text.size() == 1 || text.front() != u'0');
}

bool IsIpv4Address(std::u16string_view text) {
    for (int octet = 0; octet < 4; ++octet) {
        const std::size_t dot = text.find(u'.');
        if ((octet < 3) != (dot != std::u16string_view::npos)) return false;
        if (!IsDecOctet(text.substr(0, dot))) return false;
        text = octet < 3 ? text.substr(dot + 1) : std::u16string_view();
    }
    return true;
}

// RFC 3986 IPv6address: eight 16-bit groups (the last two may be an IPv4
// address), at most one "::" standing for one or more zero groups.
bool IsIpv6Address(std::u16string_view text) {
    int groups = 0;
    bool compressed = false;
    std::size_t i = 0;
    if (text.substr(0, 2) == u"::") {
        compressed = true;
        i = 2;
        if (i == text.size()) return true;
    } else if (!text.empty() && text.front() == u':') {
        return false;
    }
    while (i < text.size()) {
        std::size_t end = i;
        while (end < text.size() && text[end] != u':') ++end;
        const std::u16string_view group = text.substr(i, end - i);
        if (end == text.size() && group.find(u'.') != std::u16string_view::npos) {
            if (!IsIpv4Address(group)) return false;
            groups += 2;
            break;
        }
        if (group.empty() || group.size() > 4) return false;
        for (const char16_t ch : group) {
            if (!IsHexDigit(ch)) return false;
        }
        ++groups;
        if (end == text.size()) break;
        // A colon ends a group; a second one right after it is the "::".
        if (end + 1 < text.size() && text[end + 1] == u':') {
            if (compressed) return false;
            compressed = true;
            i = end + 2;
            if (i == text.size()) break;
        } else {
            i = end + 1;
            if (i == text.size()) return false;  // a trailing single colon
        }
    }
    return compressed ? groups <= 7 : groups == 8;
}

// "v" hex digits "." then unreserved, sub-delimiter or ':' characters.
bool IsIpvFuture(std::u16string_view text) {
    std::size_t i = 1;
    while (i < text.size() && IsHexDigit(text[i])) ++i;
    if (i == 1 || i >= text.size() || text[i] != u'.') return false;
    ++i;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (IsAsciiAlpha(ch) || IsAsciiDigit(ch)) continue;
        if (std::u16string_view(u"-._~!$&'()*+,;=:").find(ch) == std::u16string_view::npos) {
            return false;
        }
    }
    return true;
}

bool IsPort(std::u16string_view text) {
    unsigned value = 0;
    for (const char16_t ch : text) {
        if (!IsAsciiDigit(ch)) return false;
        value = value * 10 + static_cast<unsigned>(ch - u'0');
        if (value > MaxPort) return false;
    }
    return true;  // an empty port stands for port 0
}

// A name's port follows the first ':' outside brackets.
bool IsNameAndPort(std::u16string_view authority) {
    bool bracketed = false;
    for (std::size_t i = 0; i < authority.size(); ++i) {
        if (authority[i] == u'[') bracketed = true;
        if (authority[i] == u']') bracketed = false;
        if (authority[i] == u':' && !bracketed) return IsPort(authority.substr(i + 1));
    }
    return true;
}

bool IsAuthority(std::u16string_view authority) {
    const std::size_t at = authority.find(u'@');
    if (at != std::u16string_view::npos) authority.remove_prefix(at + 1);
    if (authority.empty() || authority.front() != u'[') return IsNameAndPort(authority);
    const std::size_t close = authority.find(u']');
    // Without a closing bracket the text is taken as an ordinary name.
    if (close == std::u16string_view::npos) return IsNameAndPort(authority);
    const std::u16string_view literal = authority.substr(1, close - 1);
    const bool future = !literal.empty() && (literal.front() == u'v' || literal.front() == u'V');
    const std::u16string_view rest = authority.substr(close + 1);
    if (future ? IsIpvFuture(literal) : IsIpv6Address(literal)) {
        return rest.empty() || rest.front() != u':' || IsPort(rest.substr(1));
    }
    // An invalid literal fails on its own; with more after it, the whole is
    // read as a name.
    return !rest.empty() && IsNameAndPort(authority);
}

}  // namespace

std::int32_t ParseUri(std::u16string_view text, std::uint32_t flags) {
    text = Trimmed(text);
    if (text.empty() || !PercentEscapesComplete(text)) return InvalidArgument;
    const std::size_t scheme = SchemeLength(text);
    if (scheme == 0) return (flags & UriAllowRelative) != 0 ? 0 : InvalidArgument;
    const std::u16string_view rest = text.substr(scheme);
    if (rest.substr(0, 2) != u"//") return 0;
    const std::u16string_view afterSlashes = rest.substr(2);
    const std::size_t end = afterSlashes.find_first_of(u"/\\?#");
    return IsAuthority(afterSlashes.substr(0, end)) ? 0 : InvalidArgument;
}

}  // namespace wendle
