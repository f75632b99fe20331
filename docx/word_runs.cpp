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
        int number = state.links.Find(link);
        if (number == 0) {
            if (ParseUri(link, UriCanonicalize) < 0) return {};
            number = state.links.Add(link);
        }
        return "r:id=\"link" + std::to_string(number) + "\"";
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
    // Most runs link nowhere.
    if (link.empty()) return {};
    constexpr std::size_t CachedFrom = 128;
    if (link.size() < CachedFrom) return ChooseHyperlinkAttribute(state, link);
    auto found = state.hyperlinks.find(link.data());
    if (found == state.hyperlinks.end())
        found = state.hyperlinks.emplace(link.data(), std::pair(link, ChooseHyperlinkAttribute(state, link))).first;
    return found->second.second;
}

// Printable ASCII that stands for itself in XML.
bool IsPlainAscii(char16_t ch) {
    return ch >= 0x20 && ch < 0x80 && ch != u'"' && ch != u'&' && ch != u'\'' && ch != u'<' &&
           ch != u'>';
}

// Kept as one unit: printable ASCII, tab and line feed; everything else is
// either encoded together with its neighbours or dropped.
bool IsKeptAscii(char16_t ch) { return (ch >= 0x20 && ch < 0x80) || ch == u'\t' || ch == u'\n'; }

// XML 1.0 cannot carry the other controls, U+FFFE or U+FFFF.
bool IsDropped(char16_t ch) { return ch > 0xFFFD || (ch < 0x20 && ch != u'\t' && ch != u'\n'); }

// A piece longer than this is escaped in slices, so that its output can leave
// in pieces too. A slice ends before printable ASCII, where the encoding of
// the characters around it is split anyway.
constexpr std::size_t SliceUnits = 64 * 1024;

void AppendEscapedPiece(XmlOutput& out, std::u16string_view piece) {
    while (piece.size() > SliceUnits) {
        std::size_t cut = SliceUnits;
        while (cut < piece.size() && (piece[cut] < 0x20 || piece[cut] >= 0x80)) ++cut;
        AppendEscapedXmlText(out.text(), piece.substr(0, cut));
        out.Check();
        piece.remove_prefix(cut);
    }
    AppendEscapedXmlText(out.text(), piece);
    out.Check();
}

// Readers built on libxml2 refuse a text node of more than 10,000,000 bytes
// (a "huge text node"): a longer piece goes into several w:t elements of the
// same run. A code unit escapes to six bytes at most (&quot;), so an element
// holds at most about 1.6 MB.
constexpr std::size_t TextElementUnits = 256 * 1024;

bool IsHighSurrogate(char16_t ch) { return ch >= 0xD800 && ch < 0xDC00; }
bool IsLowSurrogate(char16_t ch) { return ch >= 0xDC00 && ch < 0xE000; }

// An element may end before at unless that parts a surrogate pair, also one
// whose halves have units between them that are dropped.
bool CanEndTextElement(std::u16string_view piece, std::size_t at) {
    const char16_t before = piece[at - 1];
    const char16_t after = piece[at];
    return !IsHighSurrogate(before) && !IsLowSurrogate(after) && !IsDropped(before) && !IsDropped(after);
}

void AppendTextElements(XmlOutput& out, std::u16string_view piece) {
    while (true) {
        std::size_t end = piece.size();
        if (end > TextElementUnits) {
            end = TextElementUnits;
            while (end < piece.size() && !CanEndTextElement(piece, end)) ++end;
        }
        out += "<w:t xml:space=\"preserve\">";
        AppendEscapedPiece(out, piece.substr(0, end));
        out += "</w:t>";
        if (end == piece.size()) return;
        piece.remove_prefix(end);
    }
}

void AppendRunText(XmlOutput& out, std::u16string_view text) {
    std::size_t pieceStart = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool atEnd = i == text.size();
        if (!atEnd && text[i] != u'\n' && text[i] != u'\t') continue;
        if (i > pieceStart) AppendTextElements(out, text.substr(pieceStart, i - pieceStart));
        if (!atEnd) out += text[i] == u'\n' ? "<w:br/>" : "<w:tab/>";
        pieceStart = i + 1;
    }
}

// The properties in the order of the schema's sequence for w:rPr: fonts,
// bold, italic, strike, colour, underline, shading.
void AppendRun(XmlOutput& out, const InlineRun& run, bool hyperlink) {
    out += "<w:r><w:rPr>";
    if (run.style & Code) {
        out += "<w:rFonts w:ascii=\"Consolas\" w:hAnsi=\"Consolas\" w:eastAsia=\"Consolas\"/>";
    }
    if (run.style & Bold) out += "<w:b/>";
    if (run.style & Italic) out += "<w:i/>";
    if (run.style & Strike) out += "<w:strike/>";
    if (hyperlink) out += "<w:color w:val=\"235D9F\"/><w:u w:val=\"single\"/>";
    if (run.style & Code) out += "<w:shd w:fill=\"EEF2F6\"/>";
    out += "</w:rPr>";
    AppendRunText(out, run.text);
    out += "</w:r>";
}

}  // namespace

void AppendWordRuns(XmlOutput& out, WordExportState& state, const InlineRuns& runs) {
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
    XmlOutput out;
    AppendWordRuns(out, state, runs);
    return out.Take();
}

void AppendEscapedXmlText(std::string& out, std::u16string_view text) {
    // ASCII is its own UTF-8 and goes straight out; other characters go
    // through the UTF-8 encoder together, up to the next ASCII that is kept.
    // A dropped unit does not end such a stretch, so the halves of a surrogate
    // pair around it still meet.
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const std::size_t plainStart = i;
        while (i < size && IsPlainAscii(text[i])) ++i;
        if (i > plainStart) {
            const std::size_t at = out.size();
            out.resize(at + (i - plainStart));
            char* to = out.data() + at;
            for (std::size_t k = plainStart; k < i; ++k) *to++ = static_cast<char>(text[k]);
        }
        if (i == size) break;
        switch (text[i]) {
        case u'"': out += "&quot;"; ++i; continue;
        case u'&': out += "&amp;"; ++i; continue;
        case u'\'': out += "&apos;"; ++i; continue;
        case u'<': out += "&lt;"; ++i; continue;
        case u'>': out += "&gt;"; ++i; continue;
        case u'\t': out += '\t'; ++i; continue;
        case u'\n': out += '\n'; ++i; continue;
        default: break;
        }
        const std::size_t start = i;
        bool dropped = false;
        for (; i < size && !IsKeptAscii(text[i]); ++i) dropped = dropped || IsDropped(text[i]);
        if (!dropped) {
            out += EncodeUtf8(text.substr(start, i - start));
            continue;
        }
        std::u16string kept;
        for (std::size_t k = start; k < i; ++k) {
            if (!IsDropped(text[k])) kept += text[k];
        }
        if (!kept.empty()) out += EncodeUtf8(kept);
    }
}

std::string EscapeXmlText(std::u16string_view text) {
    std::string out;
    AppendEscapedXmlText(out, text);
    return out;
}

}  // namespace wendle
