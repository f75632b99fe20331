#include "docx/word_runs.h"

#include "docx/uri_check.h"
#include "markdown/link_spans.h"
#include "markdown/link_targets.h"
#include "text/utf8.h"

namespace wendle {
namespace {

bool HasLineBreakOrTab(std::u16string_view target) {
    return target.find_first_of(u"\r\n\t") != std::u16string_view::npos;
}

// The hyperlink attribute for a run's target, or empty when the run is written
// as plain text: web and mail links that parse, and "#" links to a heading.
std::string ChooseHyperlinkAttribute(WordExportState& state, std::u16string_view link) {
    if (IsWebLink(link) && !HasLineBreakOrTab(link)) {
        // A target already numbered has parsed before.
        auto entry = state.linkIds.find(std::u16string(link));
        if (entry == state.linkIds.end()) {
            if (ParseUri(link, UriCanonicalize) < 0) return {};
            entry = state.linkIds.emplace(std::u16string(link), static_cast<int>(state.linkIds.size()) + 1).first;
        }
        return "r:id=\"link" + std::to_string(entry->second) + "\"";
    }
    if (!link.empty() && link.front() == u'#') {
        const auto bookmark = state.headingBookmarks.find(std::u16string(link.substr(1)));
        if (bookmark == state.headingBookmarks.end()) return {};
        return "w:anchor=\"" + bookmark->second + "\"";
    }
    return {};
}

// A short target is examined again for every run; a long one once, so that
// its cost stays in proportion to the document however often it is used.
std::string HyperlinkAttribute(WordExportState& state, const SharedText& link) {
    constexpr std::size_t CachedFrom = 128;
    if (link.size() < CachedFrom) return ChooseHyperlinkAttribute(state, link);
    auto found = state.hyperlinks.find(link.data());
    if (found == state.hyperlinks.end())
        found = state.hyperlinks.emplace(link.data(), std::pair(link, ChooseHyperlinkAttribute(state, link))).first;
    return found->second.second;
}

void AppendRunText(std::string& out, std::u16string_view text) {
    std::size_t pieceStart = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool atEnd = i == text.size();
        if (!atEnd && text[i] != u'\n' && text[i] != u'\t') continue;
        if (i > pieceStart) {
            out += "<w:t xml:space=\"preserve\">";
            AppendEscapedXmlText(out, text.substr(pieceStart, i - pieceStart));
            out += "</w:t>";
        }
        if (!atEnd) out += text[i] == u'\n' ? "<w:br/>" : "<w:tab/>";
        pieceStart = i + 1;
    }
}

void AppendRun(std::string& out, const InlineRun& run, bool hyperlink) {
    out += "<w:r><w:rPr>";
    if (run.style & Bold) out += "<w:b/>";
    if (run.style & Italic) out += "<w:i/>";
    if (run.style & Strike) out += "<w:strike/>";
    if (run.style & Code) {
        out += "<w:rFonts w:ascii=\"Consolas\" w:hAnsi=\"Consolas\" w:eastAsia=\"Consolas\"/>";
    }
    if (hyperlink) out += "<w:color w:val=\"235D9F\"/><w:u w:val=\"single\"/>";
    if (run.style & Code) out += "<w:shd w:fill=\"EEF2F6\"/>";
    out += "</w:rPr>";
    AppendRunText(out, run.text);
    out += "</w:r>";
}

}  // namespace

void AppendWordRuns(std::string& out, WordExportState& state, const InlineRuns& runs) {
    std::size_t i = 0;
    while (i < runs.size()) {
        const LinkSpan span = FindLinkSpan(runs, i);
        // One hyperlink element around all the runs of a span, or one per run.
        const std::size_t step = span.oneLink ? span.end - i : 1;
        while (i < span.end) {
            const std::string hyperlink = HyperlinkAttribute(state, runs[i].link);
            if (!hyperlink.empty()) out += "<w:hyperlink " + hyperlink + ">";
            for (const std::size_t end = i + step; i < end; ++i) AppendRun(out, runs[i], !hyperlink.empty());
            if (!hyperlink.empty()) out += "</w:hyperlink>";
        }
    }
}

std::string WriteWordRuns(WordExportState& state, const InlineRuns& runs) {
    std::string out;
    AppendWordRuns(out, state, runs);
    return out;
}

void AppendEscapedXmlText(std::string& out, std::u16string_view text) {
    // ASCII is its own UTF-8 and goes straight out; other characters are
    // gathered and go through the UTF-8 encoder together. A dropped unit does
    // not end the gathering, so the halves of a surrogate pair around it still
    // meet.
    std::u16string wide;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch >= 0x80 && ch <= 0xFFFD) {
            wide += ch;
            continue;
        }
        // XML 1.0 cannot carry the other controls, U+FFFE or U+FFFF.
        if (ch >= 0x80 || (ch < 0x20 && ch != u'\t' && ch != u'\n')) continue;
        if (!wide.empty()) {
            out += EncodeUtf8(wide);
            wide.clear();
        }
        switch (ch) {
        case u'"': out += "&quot;"; break;
        case u'&': out += "&amp;"; break;
        case u'\'': out += "&apos;"; break;
        case u'<': out += "&lt;"; break;
        case u'>': out += "&gt;"; break;
        default: out += static_cast<char>(ch); break;
        }
    }
    if (!wide.empty()) out += EncodeUtf8(wide);
}

std::string EscapeXmlText(std::u16string_view text) {
    std::string out;
    AppendEscapedXmlText(out, text);
    return out;
}

}  // namespace wendle
