#include "reading/rtf_runs.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

namespace wendle {
namespace {

// "\uN?" at out with N the code unit read as a signed 16-bit number; the "?"
// is the one-character fallback that "\uc1" in the header tells readers to
// skip. At most 9 bytes; returns the end.
char* PutUnicodeEscape(char* out, char16_t unit) {
    *out++ = '\\';
    *out++ = 'u';
    out = std::to_chars(out, out + 6, static_cast<std::int16_t>(unit)).ptr;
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

bool IsPlain(char16_t ch, bool fieldInstruction) {
    return ch < 128 && Plain.plain[fieldInstruction ? 1 : 0][ch];
}

}  // namespace

void AppendEscapedRtfText(std::string& out, std::u16string_view text, bool fieldInstruction) {
    char buffer[1024];
    char* at = buffer;
    // Room for the longest piece one unit becomes ("\u-32768?").
    char* const full = buffer + sizeof buffer - 16;
    for (const char16_t ch : text) {
        if (at > full) {
            out.append(buffer, static_cast<std::size_t>(at - buffer));
            at = buffer;
        }
        if (IsPlain(ch, fieldInstruction)) {
            *at++ = static_cast<char>(ch);
        } else if (ch == u'\\' || ch == u'{' || ch == u'}') {
            *at++ = '\\';
            *at++ = static_cast<char>(ch);
        } else if (fieldInstruction) {
            // The target sits inside a quoted instruction, where these would
            // end the quote or the line.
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

void AppendRunGroup(std::string& out, const InlineRun& run, bool forceBold, bool linked) {
    out += '{';
    if (forceBold || (run.style & Bold) != 0) out += "\\b ";
    if ((run.style & Italic) != 0) out += "\\i ";
    if ((run.style & Strike) != 0) out += "\\strike ";
    if ((run.style & Code) != 0) out += "\\f1\\fs20\\cf3 ";
    if (linked) out += "\\ul\\cf2 ";
    AppendEscapedRtfText(out, run.text, false);
    out += '}';
}

}  // namespace

void AppendRtfRuns(std::string& out, const InlineRuns& runs, bool forceBold, LinkRepeatBudget& budget) {
    std::size_t i = 0;
    while (i < runs.size()) {
        const LinkSpan span = FindLinkSpan(runs, i);
        if (span.oneLink) {
            // One field whose result holds every run of the link.
            OpenField(out, runs[i].link, budget);
            for (; i < span.end; ++i) AppendRunGroup(out, runs[i], forceBold, true);
            out += "}}";
            continue;
        }
        for (; i < span.end; ++i) {
            const InlineRun& run = runs[i];
            const bool linked = !run.link.empty();
            if (linked) OpenField(out, run.link, budget);
            AppendRunGroup(out, run, forceBold, linked);
            if (linked) out += "}}";
        }
    }
}

void AppendRtfRuns(std::string& out, const InlineRuns& runs, bool forceBold) {
    LinkRepeatBudget budget{std::string(RtfLinksTooLong)};
    AppendRtfRuns(out, runs, forceBold, budget);
}

std::string WriteRtfRuns(const InlineRuns& runs, bool forceBold) {
    std::string out;
    AppendRtfRuns(out, runs, forceBold);
    return out;
}

}  // namespace wendle
