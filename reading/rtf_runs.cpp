#include "reading/rtf_runs.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

namespace wendle {
namespace {

// "\uN?" with N the code unit read as a signed 16-bit number; the "?" is the
// one-character fallback that "\uc1" in the header tells readers to skip.
void AppendUnicodeEscape(std::string& out, char16_t unit) {
    char escape[10] = {'\\', 'u'};
    char* end = std::to_chars(escape + 2, escape + sizeof escape - 1, static_cast<std::int16_t>(unit)).ptr;
    *end++ = '?';
    out.append(escape, end);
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
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // Copy the stretch of plain units in one go: most text is just that.
        std::size_t end = i;
        while (end < size && IsPlain(text[end], fieldInstruction)) ++end;
        // Narrowed through a small buffer, so that the result is written once
        // instead of first cleared by a resize.
        while (i < end) {
            char narrow[512];
            const std::size_t count = std::min(end - i, sizeof narrow);
            for (std::size_t k = 0; k < count; ++k) narrow[k] = static_cast<char>(text[i + k]);
            out.append(narrow, count);
            i += count;
        }
        if (i == size) break;
        const char16_t ch = text[i++];
        if (ch == u'\\' || ch == u'{' || ch == u'}') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (fieldInstruction) {
            // The target sits inside a quoted instruction, where these would
            // end the quote or the line.
            switch (ch) {
            case u'"': out += "%22"; break;
            case u'\n': out += "%0A"; break;
            case u'\r': out += "%0D"; break;
            case u'\t': out += "%09"; break;
            default: AppendUnicodeEscape(out, ch); break;
            }
        } else if (ch == u'\n') {
            out += "\\line ";
        } else if (ch == u'\t') {
            out += "\\tab ";
        } else {
            AppendUnicodeEscape(out, ch);
        }
    }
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
