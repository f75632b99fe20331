#include "reading/rtf_runs.h"

#include <charconv>
#include <cstdint>

namespace wendle {
namespace {

// "\uN?" with N the code unit read as a signed 16-bit number; the "?" is the
// one-character fallback that "\uc1" in the header tells readers to skip.
void AppendUnicodeEscape(std::string& out, char16_t unit) {
    char digits[8];
    const auto value = static_cast<std::int16_t>(unit);
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out += "\\u";
    out.append(digits, end);
    out += '?';
}

}  // namespace

void AppendEscapedRtfText(std::string& out, std::u16string_view text, bool fieldInstruction) {
    out.reserve(out.size() + text.size());
    for (const char16_t ch : text) {
        if (ch >= 0x20 && ch <= 0x7E) {
            if (ch == u'\\' || ch == u'{' || ch == u'}') {
                out += '\\';
                out += static_cast<char>(ch);
            } else if (ch == u'"' && fieldInstruction) {
                out += "%22";
            } else {
                out += static_cast<char>(ch);
            }
            continue;
        }
        if (fieldInstruction) {
            // The target sits inside a quoted instruction, where these would
            // end the quote or the line.
            if (ch == u'\n') { out += "%0A"; continue; }
            if (ch == u'\r') { out += "%0D"; continue; }
            if (ch == u'\t') { out += "%09"; continue; }
        } else {
            if (ch == u'\n') { out += "\\line "; continue; }
            if (ch == u'\t') { out += "\\tab "; continue; }
        }
        AppendUnicodeEscape(out, ch);
    }
}

std::string EscapeRtfText(std::u16string_view text, bool fieldInstruction) {
    std::string out;
    AppendEscapedRtfText(out, text, fieldInstruction);
    return out;
}

void AppendRtfRuns(std::string& out, const InlineRuns& runs, bool forceBold) {
    for (const InlineRun& run : runs) {
        const bool linked = !run.link.empty();
        if (linked) {
            out += "{\\field{\\*\\fldinst HYPERLINK \"";
            AppendEscapedRtfText(out, run.link, true);
            out += "\"}{\\fldrslt ";
        }
        out += '{';
        if (forceBold || (run.style & Bold) != 0) out += "\\b ";
        if ((run.style & Italic) != 0) out += "\\i ";
        if ((run.style & Strike) != 0) out += "\\strike ";
        if ((run.style & Code) != 0) out += "\\f1\\fs20\\cf3 ";
        if (linked) out += "\\ul\\cf2 ";
        AppendEscapedRtfText(out, run.text, false);
        out += '}';
        if (linked) out += "}}";
    }
}

std::string WriteRtfRuns(const InlineRuns& runs, bool forceBold) {
    std::string out;
    AppendRtfRuns(out, runs, forceBold);
    return out;
}

}  // namespace wendle
