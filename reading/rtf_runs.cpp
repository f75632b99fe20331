#include "reading/rtf_runs.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace wendle {
namespace {

// "\uN?" at out with N the code unit read as a signed 16-bit number; the "?"
// is the one-character fallback that "\uc1" in the header tells readers to
// skip. At most 9 bytes; returns the end.
char* PutUnicodeEscape(char* out, char16_t unit) {
    // Pairs of decimal digits, "00" to "99".
    static constexpr char Pairs[] =
        "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
        "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
    *out++ = '\\';
    *out++ = 'u';
    unsigned value = unit;
    if (value >= 0x8000) {
        *out++ = '-';
        value = 0x10000 - value;
    }
    // At most five digits: the first one or two, then pairs.
    if (value >= 10000) {
        const unsigned high = value / 10000;
        const unsigned low = value % 10000;
        *out++ = static_cast<char>('0' + high);
        std::memcpy(out, Pairs + 2 * (low / 100), 2);
        std::memcpy(out + 2, Pairs + 2 * (low % 100), 2);
        out += 4;
    } else if (value >= 1000) {
        std::memcpy(out, Pairs + 2 * (value / 100), 2);
        std::memcpy(out + 2, Pairs + 2 * (value % 100), 2);
        out += 4;
    } else if (value >= 100) {
        *out++ = static_cast<char>('0' + value / 100);
        std::memcpy(out, Pairs + 2 * (value % 100), 2);
        out += 2;
    } else if (value >= 10) {
        std::memcpy(out, Pairs + 2 * value, 2);
        out += 2;
    } else {
        *out++ = static_cast<char>('0' + value);
    }
    *out++ = '?';
    return out;
}

// Appends text through a small buffer: one append per kilobyte instead of one
// per escape.
char* Put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// Units written as themselves, by mode (text, field instruction): printable
// ASCII but the three RTF specials and, inside a quoted target, the double
// quote.
struct PlainTable {
    bool plain[2][128] = {};
    constexpr PlainTable() {
        for (int mode = 0; mode < 2; ++mode) {
            for (int ch = 0x20; ch <= 0x7E; ++ch) {
                plain[mode][ch] = ch != '\\' && ch != '{' && ch != '}' && !(mode == 1 && ch == '"');
            }
        }
    }
};
constexpr PlainTable Plain;

// Copies the plain units at the start of [from, stop) to out as bytes, eight
// a step, and returns how many it copied; stops at the first block of eight
// that holds another unit, having copied the plain ones before it, or when
// fewer than eight are left. Writes up to eight bytes past what it copies.
std::size_t CopyPlainUnits(const char16_t* from, const char16_t* stop, char* out, bool fieldInstruction) {
    std::size_t count = 0;
#if defined(__SSE2__) || defined(_M_X64)
    // Printable ASCII, biased so that one signed comparison tests the range.
    const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000 - 0x20));
    const __m128i bound = _mm_set1_epi16(static_cast<short>(0x8000 + 0x7F - 0x20));
    const __m128i backslash = _mm_set1_epi16('\\');
    const __m128i open = _mm_set1_epi16('{');
    const __m128i close = _mm_set1_epi16('}');
    const __m128i quote = _mm_set1_epi16(fieldInstruction ? '"' : '\\');
    while (stop - from >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i printable = _mm_cmplt_epi16(_mm_add_epi16(units, bias), bound);
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(units, backslash), _mm_cmpeq_epi16(units, open)),
            _mm_or_si128(_mm_cmpeq_epi16(units, close), _mm_cmpeq_epi16(units, quote)));
        const unsigned plain = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(special, printable)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + count), _mm_packus_epi16(units, units));
        if (plain != 0xFFFF) return count + static_cast<std::size_t>(std::countr_zero(~plain)) / 2;
        from += 8;
        count += 8;
    }
#else
    (void)from;
    (void)stop;
    (void)out;
    (void)fieldInstruction;
#endif
    return count;
}

}  // namespace

void AppendEscapedRtfText(std::string& out, std::u16string_view text, bool fieldInstruction) {
    const bool* const plain = Plain.plain[fieldInstruction ? 1 : 0];
    char buffer[1024];
    char* at = buffer;
    // Room for the longest piece one unit becomes ("\u-32768?").
    char* const full = buffer + sizeof buffer - 16;
    const char16_t* from = text.data();
    const char16_t* const end = from + text.size();
    while (from < end) {
        if (at >= full) {
            out.append(buffer, static_cast<std::size_t>(at - buffer));
            at = buffer;
        }
        // Most text is plain ASCII: whole blocks of it are copied at once.
        const std::size_t room = static_cast<std::size_t>(full - at);
        const char16_t* const stop = end - from > static_cast<std::ptrdiff_t>(room) ? from + room : end;
        const std::size_t copied = CopyPlainUnits(from, stop, at, fieldInstruction);
        at += copied;
        from += copied;
        while (from < stop && *from < 128 && plain[*from]) *at++ = static_cast<char>(*from++);
        // Then the units that need escaping, while they follow one another
        // (letters of other scripts, with single spaces and punctuation
        // between) and the buffer has room.
        while (from < end && at < full) {
            const char16_t ch = *from;
            if (ch < 128 && plain[ch]) {
                // Two plain units in a row may begin a stretch for the blocks.
                if (end - from > 1 && from[1] < 128 && plain[from[1]]) break;
                *at++ = static_cast<char>(ch);
                ++from;
                continue;
            }
            ++from;
            if (ch >= 0x80) {
                at = PutUnicodeEscape(at, ch);
            } else if (ch == u'\\' || ch == u'{' || ch == u'}') {
                *at++ = '\\';
                *at++ = static_cast<char>(ch);
            } else if (fieldInstruction) {
                // The target sits inside a quoted instruction, where these
                // would end the quote or the line.
                switch (ch) {
                case u'"': at = Put(at, "%22"); break;
                case u'\n': at = Put(at, "%0A"); break;
                case u'\r': at = Put(at, "%0D"); break;
                case u'\t': at = Put(at, "%09"); break;
                default: at = PutUnicodeEscape(at, ch); break;
                }
            } else if (ch == u'\n') {
                at = Put(at, "\\line ");
            } else if (ch == u'\t') {
                at = Put(at, "\\tab ");
            } else {
                at = PutUnicodeEscape(at, ch);
            }
        }
    }
    out.append(buffer, static_cast<std::size_t>(at - buffer));
}

std::string EscapeRtfText(std::u16string_view text, bool fieldInstruction) {
    std::string out;
    AppendEscapedRtfText(out, text, fieldInstruction);
    return out;
}

namespace {

void OpenField(std::string& out, const SharedText& link, LinkRepeatBudget& budget) {
    budget.Count(link, link.size());
    out += "{\\field{\\*\\fldinst HYPERLINK \"";
    AppendEscapedRtfText(out, link, true);
    out += "\"}{\\fldrslt ";
}

void AppendRunGroup(std::string& out, const InlineRun& run, RtfRunsOf of, bool linked) {
    out += '{';
    if (of != RtfRunsOf::Text || (run.style & Bold) != 0) out += "\\b ";
    if ((run.style & Italic) != 0) out += "\\i ";
    if ((run.style & Strike) != 0) out += "\\strike ";
    // Code is set smaller than body text, but never smaller than its heading.
    if ((run.style & Code) != 0) out += of == RtfRunsOf::Heading ? "\\f1\\cf3 " : "\\f1\\fs20\\cf3 ";
    if (linked) out += "\\ul\\cf2 ";
    AppendEscapedRtfText(out, run.text, false);
    out += '}';
}

}  // namespace

void AppendRtfRuns(std::string& out, const InlineRuns& runs, RtfRunsOf of, LinkRepeatBudget& budget) {
    std::size_t i = 0;
    while (i < runs.size()) {
        const LinkSpan span = FindLinkSpan(runs, i);
        if (span.oneLink) {
            // One field whose result holds every run of the link.
            OpenField(out, runs[i].link, budget);
            for (; i < span.end; ++i) AppendRunGroup(out, runs[i], of, true);
            out += "}}";
            continue;
        }
        for (; i < span.end; ++i) {
            const InlineRun& run = runs[i];
            const bool linked = !run.link.empty();
            if (linked) OpenField(out, run.link, budget);
            AppendRunGroup(out, run, of, linked);
            if (linked) out += "}}";
        }
    }
}

void AppendRtfRuns(std::string& out, const InlineRuns& runs, RtfRunsOf of) {
    LinkRepeatBudget budget{std::string(RtfLinksTooLong)};
    AppendRtfRuns(out, runs, of, budget);
}

std::string WriteRtfRuns(const InlineRuns& runs, RtfRunsOf of) {
    std::string out;
    AppendRtfRuns(out, runs, of);
    return out;
}

}  // namespace wendle
