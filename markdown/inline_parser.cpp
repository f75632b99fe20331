#include "markdown/inline_parser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "markdown/char_classes.h"
#include "markdown/inline_indexes.h"
#include "markdown/inline_run_sink.h"
#include "markdown/link_targets.h"
#include "markdown/markdown_text.h"
#include "text/find_unit.h"

// The parser scans a block's text once, left to right. Characters that open
// nothing gather into literal text; at each character that can open a
// construct, that opener's function decides whether it does and appends it.
// Emphasis and link text are parsed by the same scan, recursively, over their
// part of the text. The lookahead that the openers need (closers, partners,
// title ends, labels) rescans plainly while that is cheap and then asks the
// indexes of inline_indexes.h, which give the same answers in linear time.

namespace wendle {
namespace {

constexpr std::size_t kNone = kNoPosition;

constexpr std::array<bool, 128> MakeOpenerTable() {
    std::array<bool, 128> table{};
    for (const char ch : std::string_view("\\`*_~[!<&")) table[static_cast<unsigned char>(ch)] = true;
    return table;
}
constexpr std::array<bool, 128> kOpeners = MakeOpenerTable();

// Whether ch can begin a construct (an escape, code span, emphasis, link,
// image, autolink or character reference).
inline bool MayOpen(char16_t ch) { return ch < 128 && kOpeners[ch]; }

// The first position from at before limit whose unit may open a construct,
// or limit: literal text is passed over a block of eight units a step.
std::size_t NextOpener(std::u16string_view text, std::size_t at, std::size_t limit) {
#if defined(__SSE2__) || defined(_M_X64)
    const auto equal = [](__m128i units, char ch) { return _mm_cmpeq_epi16(units, _mm_set1_epi16(ch)); };
    while (limit - at >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i openers = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(equal(units, '\\'), equal(units, '`')),
                         _mm_or_si128(equal(units, '*'), equal(units, '_'))),
            _mm_or_si128(_mm_or_si128(_mm_or_si128(equal(units, '~'), equal(units, '[')),
                                      _mm_or_si128(equal(units, '!'), equal(units, '<'))),
                         equal(units, '&')));
        const int found = _mm_movemask_epi8(openers);
        if (found != 0) {
            return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(found))) / 2;
        }
        at += 8;
    }
#endif
    while (at < limit && !MayOpen(text[at])) ++at;
    return at;
}

// The first position from at before limit that a link destination must look
// at (whitespace, a backslash, a parenthesis or a unit outside printable
// ASCII), or limit: the characters of a web address are passed over a block
// of eight units a step.
std::size_t NextDestinationStop(std::u16string_view text, std::size_t at, std::size_t limit) {
#if defined(__SSE2__) || defined(_M_X64)
    // Printable ASCII but space, biased so that one signed comparison tests the range.
    const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000 - 0x21));
    const __m128i bound = _mm_set1_epi16(static_cast<short>(0x8000 + 0x7F - 0x21));
    const auto equal = [](__m128i units, char ch) { return _mm_cmpeq_epi16(units, _mm_set1_epi16(ch)); };
    while (limit - at >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i printable = _mm_cmplt_epi16(_mm_add_epi16(units, bias), bound);
        const __m128i stops =
            _mm_or_si128(equal(units, '\\'), _mm_or_si128(equal(units, '('), equal(units, ')')));
        const int plain = _mm_movemask_epi8(_mm_andnot_si128(stops, printable));
        if (plain != 0xFFFF) {
            return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(~plain))) / 2;
        }
        at += 8;
    }
#endif
    while (at < limit && text[at] > u' ' && text[at] < 0x7F && text[at] != u'\\' && text[at] != u'(' &&
           text[at] != u')') {
        ++at;
    }
    return at;
}

std::uint32_t EmphasisStyle(char16_t emphasis, std::size_t runLength) {
    if (emphasis == u'~') return Strike;
    if (runLength == 3) return Bold | Italic;
    return runLength == 2 ? Bold : Italic;
}

// A link or image that matched: its bracket text, where it ends and its target.
struct LinkMatch {
    std::size_t textBegin;
    std::size_t textEnd;
    std::size_t end;
    LinkTarget target;
};

// One Parse call: the view [begin, limit) of the text, the style and link its
// text takes, its depth, and where the literal text not yet appended starts.
struct Frame {
    std::size_t begin;
    std::size_t limit;
    std::uint32_t style;
    const LinkTarget& link;
    int depth;
    std::size_t literalStart;
};

class InlineParser {
public:
    InlineParser(std::u16string_view text, const LinkReferences& references, InlineRuns& runs,
                 TextArena& arena, RunOverflow* overflow, InlineLookahead lookahead)
        : text_(text), references_(references), sink_(runs, arena, overflow),
          scanBudget_(lookahead == InlineLookahead::IndexesOnly ? 0 : 4 * text.size() + 256) {
        InlineIndexes::CheckFits(text);
    }

    void Parse(std::size_t begin, std::size_t limit, std::uint32_t style, const LinkTarget& link,
               int depth);

private:
    // The openers. Each looks at the construct that may start at `at` and
    // returns where the scan goes on: after the construct, which it has
    // appended, or after the opener, which then stays literal text.
    std::size_t ParseEscape(Frame& frame, std::size_t at);
    std::size_t ParseCodeSpan(Frame& frame, std::size_t at);
    std::size_t ParseEmphasis(Frame& frame, std::size_t at);
    std::size_t ParseLinkOrImage(Frame& frame, std::size_t at);
    std::size_t ParseAutolink(Frame& frame, std::size_t at);
    std::size_t ParseCharacterReference(Frame& frame, std::size_t at);

    // Appends the literal text before at, where a construct begins; literal
    // text starts again at resume.
    void EndLiteral(Frame& frame, std::size_t at, std::size_t resume);

    // Lookahead.
    std::size_t FindBacktickRun(std::size_t length, std::size_t from, std::size_t limit);
    std::size_t FindEmphasisCloser(std::size_t start, std::size_t openerLength, char16_t emphasis,
                                   std::size_t limit);
    // The closer search; marked (or once it has gone far), it stops at runs
    // where a search of the same view and opener length failed and marks the
    // runs it passes.
    std::size_t WalkToCloser(std::size_t start, std::size_t openerLength, char16_t emphasis,
                             std::size_t limit, bool marked);
    std::size_t FindClosingBracketOf(std::size_t open, std::size_t limit);
    std::optional<LinkMatch> MatchLink(std::size_t open, std::size_t limit);
    std::optional<LinkMatch> MatchInlineLink(std::size_t open, std::size_t close, std::size_t limit);
    std::optional<std::size_t> ScanDestinationAt(std::size_t start, std::size_t limit);
    std::size_t FindTitleEnd(std::size_t opener, std::size_t limit);
    const LinkDestination* FindReference(std::size_t begin, std::size_t end);

    void AppendCodeSpan(std::size_t begin, std::size_t end, std::uint32_t style,
                        const LinkTarget& link);
    // Keeps a link target made by the parser alive for the whole parse.
    LinkTarget Keep(std::u16string text);

    bool Escaped(std::size_t position) const {
        return CountBackslashesBefore(text_, position, 0) % 2 != 0;
    }
    // Most runs are a unit or two; a long one is passed over in blocks.
    std::size_t RunEnd(std::size_t position, std::size_t limit, char16_t ch) const {
        constexpr std::size_t kShortRun = 4;
        std::size_t end = position;
        while (end < limit && text_[end] == ch && end - position < kShortRun) ++end;
        if (end - position < kShortRun) return end;
        const char16_t* const units = text_.data();
        return static_cast<std::size_t>(SkipUnit(units + end, units + limit, ch) - units);
    }

    // Plain rescans are cheapest on ordinary text; they are allowed until
    // they have read a few times the text, then the indexes take over, so the
    // total work stays linear.
    void Scan(std::size_t distance) { scanBudget_ = scanBudget_ > distance ? scanBudget_ - distance : 0; }

    std::u16string_view text_;
    const LinkReferences& references_;
    RunSink sink_;
    std::size_t scanBudget_;
    std::vector<std::unique_ptr<std::u16string>> keptTargets_;
    // Made on first use: many blocks need none of them.
    InlineIndexes& Indexes() {
        if (!indexes_) indexes_.emplace(text_);
        return *indexes_;
    }
    std::optional<InlineIndexes> indexes_;
};

void InlineParser::Parse(std::size_t begin, std::size_t limit, std::uint32_t style,
                         const LinkTarget& link, int depth) {
    if (begin >= limit) return;
    if (depth >= kMaxInlineDepth) {
        sink_.Append(text_.substr(begin, limit - begin), style, link);
        return;
    }
    Frame frame{begin, limit, style, link, depth, begin};
    std::size_t at = begin;
    while (at < limit) {
        const char16_t ch = text_[at];
        if (!MayOpen(ch)) {
            at = NextOpener(text_, at + 1, limit);
            continue;
        }
        switch (ch) {
            case u'\\': at = ParseEscape(frame, at); break;
            case u'`': at = ParseCodeSpan(frame, at); break;
            case u'*':
            case u'_':
            case u'~': at = ParseEmphasis(frame, at); break;
            case u'!':
            case u'[': at = ParseLinkOrImage(frame, at); break;
            case u'<': at = ParseAutolink(frame, at); break;
            case u'&': at = ParseCharacterReference(frame, at); break;
            default: ++at; break;
        }
    }
    EndLiteral(frame, limit, limit);
}

void InlineParser::EndLiteral(Frame& frame, std::size_t at, std::size_t resume) {
    if (at > frame.literalStart) {
        sink_.Append(text_.substr(frame.literalStart, at - frame.literalStart), frame.style, frame.link);
    }
    frame.literalStart = resume;
}

// A backslash before punctuation: the punctuation is literal text.
std::size_t InlineParser::ParseEscape(Frame& frame, std::size_t at) {
    if (at + 1 >= frame.limit || !IsEscapable(text_[at + 1])) return at + 1;
    EndLiteral(frame, at, at + 1);
    return at + 2;
}

std::size_t InlineParser::ParseCodeSpan(Frame& frame, std::size_t at) {
    const std::size_t openerEnd = RunEnd(at, frame.limit, u'`');
    const std::size_t closer =
        openerEnd < frame.limit ? FindBacktickRun(openerEnd - at, openerEnd, frame.limit) : kNone;
    if (closer == kNone) return openerEnd;
    const std::size_t next = closer + (openerEnd - at);
    EndLiteral(frame, at, next);
    AppendCodeSpan(openerEnd, closer, frame.style, frame.link);
    return next;
}

std::size_t InlineParser::ParseEmphasis(Frame& frame, std::size_t at) {
    const char16_t emphasis = text_[at];
    const std::size_t openerEnd = RunEnd(at, frame.limit, emphasis);
    const std::size_t length = openerEnd - at;
    const bool canOpen = openerEnd < frame.limit && !IsWhitespace(text_[openerEnd]) &&
                         (emphasis != u'_' || at == frame.begin || !IsAlphanumeric(text_[at - 1])) &&
                         length <= 3 && (emphasis != u'~' || length == 2);
    const std::size_t closer = canOpen ? FindEmphasisCloser(openerEnd, length, emphasis, frame.limit) : kNone;
    if (closer == kNone) return openerEnd;
    const std::size_t next = closer + length;
    EndLiteral(frame, at, next);
    Parse(openerEnd, closer, frame.style | EmphasisStyle(emphasis, length), frame.link, frame.depth + 1);
    return next;
}

// '[' or "![": inline and reference links and images. Inside a link, links
// stay literal, and an image (a badge, as a rule) is its alt text, linked
// where the link goes.
std::size_t InlineParser::ParseLinkOrImage(Frame& frame, std::size_t at) {
    const bool image = text_[at] == u'!';
    const bool inLink = !frame.link.text.empty();
    if (inLink && !image) return at + 1;
    if (image && (at + 1 >= frame.limit || text_[at + 1] != u'[')) return at + 1;
    const std::optional<LinkMatch> match = MatchLink(image ? at + 1 : at, frame.limit);
    if (!match) return at + 1;
    EndLiteral(frame, at, match->end);
    const LinkTarget& target = inLink ? frame.link : match->target;
    if (image && match->textBegin == match->textEnd) {
        sink_.Append(u"Image", frame.style, target);
    } else {
        Parse(match->textBegin, match->textEnd, frame.style, target, frame.depth + 1);
    }
    return match->end;
}

// "<https://...>", "<mailto:...>" and "<name@host.domain>".
std::size_t InlineParser::ParseAutolink(Frame& frame, std::size_t at) {
    if (!frame.link.text.empty() || at + 1 >= frame.limit) return at + 1;
    std::size_t close = at + 1;
    while (close < frame.limit && text_[close] != u'>' && text_[close] != u' ' &&
           text_[close] != u'\t' && text_[close] != u'\n' && text_[close] != u'<') {
        ++close;
    }
    if (close >= frame.limit || text_[close] != u'>') return at + 1;
    const std::u16string_view content = text_.substr(at + 1, close - at - 1);
    LinkTarget target;
    if (IsWebLink(content)) {
        target = LinkTarget{content, {}};
    } else if (content.find(u'@') != std::u16string_view::npos &&
               content.find(u'.') != std::u16string_view::npos &&
               content.find(u':') == std::u16string_view::npos) {
        target = Keep(u"mailto:" + std::u16string(content));
    } else {
        return at + 1;
    }
    EndLiteral(frame, at, close + 1);
    sink_.Append(content, frame.style, target);
    return close + 1;
}

// FindReferenceEnd, stopping at the first unit that no reference's name
// holds (names are ASCII letters and digits after an optional '#'): a ';'
// after one never ends a reference that decodes, and a run of '&' costs a
// unit each instead of the whole reach.
std::size_t FindDecodableReferenceEnd(std::u16string_view text, std::size_t ampersand) {
    const std::size_t last = std::min(text.size(), ampersand + kMaxReferenceReach + 1);
    for (std::size_t i = ampersand + 1; i < last; ++i) {
        const char16_t ch = text[i];
        if (ch == u';') return i;
        if (ch >= 0x80 || !(IsAlphanumeric(ch) || ch == u'#')) return std::u16string_view::npos;
    }
    return std::u16string_view::npos;
}

std::size_t InlineParser::ParseCharacterReference(Frame& frame, std::size_t at) {
    if (at + 1 >= frame.limit) return at + 1;
    const std::size_t semicolon = FindDecodableReferenceEnd(text_.substr(0, frame.limit), at);
    if (semicolon == std::u16string_view::npos) return at + 1;
    const std::u16string decoded = DecodeCharacterReference(text_.substr(at + 1, semicolon - at - 1));
    if (decoded.empty()) return at + 1;
    EndLiteral(frame, at, semicolon + 1);
    sink_.Append(decoded, frame.style, frame.link);
    return semicolon + 1;
}

LinkTarget InlineParser::Keep(std::u16string text) {
    if (text.empty()) return {};
    keptTargets_.push_back(std::make_unique<std::u16string>(std::move(text)));
    const std::u16string& kept = *keptTargets_.back();
    return LinkTarget{kept, {}};
}

void InlineParser::AppendCodeSpan(std::size_t begin, std::size_t end, std::uint32_t style,
                                  const LinkTarget& link) {
    std::u16string_view content = text_.substr(begin, end - begin);
    std::u16string joined;
    if (content.find(u'\n') != std::u16string_view::npos) {
        joined.assign(content);
        std::replace(joined.begin(), joined.end(), u'\n', u' ');
        content = joined;
    }
    if (content.size() > 1 && content.front() == u' ' && content.back() == u' ' &&
        content.find_first_not_of(u' ') != std::u16string_view::npos) {
        content = content.substr(1, content.size() - 2);
    }
    sink_.Append(content, style | Code, link);
}

std::size_t InlineParser::FindBacktickRun(std::size_t length, std::size_t from, std::size_t limit) {
    if ((indexes_ && indexes_->HasBacktickRuns()) || scanBudget_ == 0) {
        return Indexes().BacktickRuns().FindRun(length, from, limit);
    }
    // A search that fails reads on to the end of the view, and the next
    // opener's would read most of that again: one that has read far without
    // finding its closer hands it to the index, which answers this search
    // and the ones that follow.
    constexpr std::size_t kLongScan = 1024;
    std::size_t at = from;
    while (at < limit) {
        if (at - from > kLongScan) {
            Scan(at - from);
            return Indexes().BacktickRuns().FindRun(length, from, limit);
        }
        at = static_cast<std::size_t>(FindUnit(text_.data() + at, text_.data() + limit, u'`') - text_.data());
        if (at == limit) break;
        const std::size_t runEnd = RunEnd(at, limit, u'`');
        if (runEnd - at == length) break;
        at = runEnd;
    }
    Scan(at - from);
    return at < limit ? at : kNone;
}

// The walk of the closer search is a function of the position alone (for one
// character and one view), so a search that reaches a run where an earlier
// search of the same view and length passed without success fails too. Runs
// are marked as the walk passes them; a successful search leaves marks only
// before its closer, where this view never searches again (the parse goes on
// after the closer, and inner views have other ends).
std::size_t InlineParser::FindEmphasisCloser(std::size_t start, std::size_t openerLength,
                                             char16_t emphasis, std::size_t limit) {
    if (scanBudget_ > 0 && !(indexes_ && indexes_->HasEmphasisRuns(emphasis))) {
        const std::size_t closer = WalkToCloser(start, openerLength, emphasis, limit, false);
        Scan((closer == kNone ? limit : closer) - start);
        return closer;
    }
    return WalkToCloser(start, openerLength, emphasis, limit, true);
}

std::size_t InlineParser::WalkToCloser(std::size_t start, std::size_t openerLength,
                                       char16_t emphasis, std::size_t limit, bool marked) {
    // A plain walk that has gone far goes on with marks: if it fails, the
    // next opener's walk stops where this one began marking instead of
    // reading the rest of the view again.
    constexpr std::size_t kLongWalk = 1024;
    EmphasisRunIndex* passed = marked ? &Indexes().EmphasisRuns(emphasis) : nullptr;
    std::size_t at = start;
    while (true) {
        while (at < limit && text_[at] != emphasis && text_[at] != u'`') ++at;
        if (at >= limit) return kNone;
        if (Escaped(at)) {
            ++at;
            continue;
        }
        if (text_[at] == u'`') {
            // Code spans are skipped whole.
            const std::size_t runEnd = RunEnd(at, limit, u'`');
            const std::size_t later = FindBacktickRun(runEnd - at, runEnd, limit);
            at = later != kNone ? later + (runEnd - at) : runEnd;
            continue;
        }
        if (passed == nullptr && at - start > kLongWalk) passed = &Indexes().EmphasisRuns(emphasis);
        if (passed != nullptr && passed->PassedBefore(at, limit, openerLength)) return kNone;
        const std::size_t runEnd = RunEnd(at, limit, emphasis);
        const std::size_t runLength = runEnd - at;
        const bool candidate = !IsWhitespace(text_[at - 1]) &&
                               (emphasis != u'_' || runEnd == limit || !IsAlphanumeric(text_[runEnd]));
        if (candidate) {
            if (runLength == openerLength && openerLength < 3) return at;
            if (runLength == 3) {
                if (openerLength == 3) return at;
                // The inner text keeps the other emphasis open when it holds
                // the rest of the run's characters.
                const std::u16string_view between = text_.substr(start, at - start);
                const char16_t pair[2] = {emphasis, emphasis};
                const bool present = openerLength == 2
                                         ? between.find(emphasis) != std::u16string_view::npos
                                         : between.find(std::u16string_view(pair, 2)) !=
                                               std::u16string_view::npos;
                return present ? at + 3 - openerLength : at;
            }
        }
        at = runEnd;
    }
}

// The ']' that closes the '[' at open, before limit.
std::size_t InlineParser::FindClosingBracketOf(std::size_t open, std::size_t limit) {
    if ((indexes_ && indexes_->HasBrackets()) || scanBudget_ == 0) {
        return Indexes().Brackets().PartnerOf(open, limit);
    }
    const auto partner = FindClosingBracket(text_.substr(0, limit), open + 1);
    Scan((partner ? *partner : limit) - open);
    if (partner) return *partner;
    // The next '[' would read most of a long failed search again.
    constexpr std::size_t kLongFailedScan = 1024;
    if (limit - open > kLongFailedScan) Indexes().Brackets();
    return kNone;
}

std::optional<LinkMatch> InlineParser::MatchLink(std::size_t open, std::size_t limit) {
    const std::size_t close = FindClosingBracketOf(open, limit);
    if (close == kNone) return std::nullopt;
    if (close + 1 < limit && text_[close + 1] == u'(') return MatchInlineLink(open, close, limit);
    // A reference: full "[text][label]", collapsed "[label][]" or shortcut "[label]".
    std::size_t labelBegin = open + 1;
    std::size_t labelEnd = close;
    std::size_t end = close + 1;
    if (close + 1 < limit && text_[close + 1] == u'[') {
        const std::size_t secondClose = FindClosingBracketOf(close + 1, limit);
        if (secondClose != kNone) {
            if (secondClose > close + 2) {
                labelBegin = close + 2;
                labelEnd = secondClose;
            }
            end = secondClose + 1;
        }
    }
    const LinkDestination* destination = FindReference(labelBegin, labelEnd);
    if (destination == nullptr) return std::nullopt;
    LinkTarget target;
    if (!destination->text.empty()) target = LinkTarget{destination->text, destination->text};
    return LinkMatch{open + 1, close, end, target};
}

// "[text](destination)" or "[text](destination title)" after the ']' at close.
std::optional<LinkMatch> InlineParser::MatchInlineLink(std::size_t open, std::size_t close,
                                                       std::size_t limit) {
    std::size_t destinationStart = close + 2;
    while (destinationStart < limit && IsSpaceOrTab(text_[destinationStart])) ++destinationStart;
    if (destinationStart >= limit) return std::nullopt;
    const std::optional<std::size_t> length = ScanDestinationAt(destinationStart, limit);
    if (!length) return std::nullopt;
    const std::size_t destinationEnd = destinationStart + *length;
    std::size_t afterBlanks = destinationEnd;
    while (afterBlanks < limit && IsSpaceOrTab(text_[afterBlanks])) ++afterBlanks;
    if (afterBlanks >= limit) return std::nullopt;
    std::size_t end;
    if (text_[afterBlanks] == u')') {
        end = afterBlanks + 1;
    } else {
        if (afterBlanks + 1 >= limit) return std::nullopt;
        const std::size_t titleEnd = FindTitleEnd(afterBlanks, limit);
        if (titleEnd == kNone) return std::nullopt;
        end = titleEnd + 1;
    }
    std::u16string_view raw = text_.substr(destinationStart, destinationEnd - destinationStart);
    if (raw.size() > 1 && raw.front() == u'<' && raw.back() == u'>') raw = raw.substr(1, raw.size() - 2);
    if (std::none_of(raw.begin(), raw.end(), [](char16_t ch) { return ch == u'\\' || ch == u'&'; })) {
        // Nothing to unescape: the destination stays in the text.
        return LinkMatch{open + 1, close, end, LinkTarget{raw, {}}};
    }
    return LinkMatch{open + 1, close, end, Keep(UnescapeDestination(raw))};
}

// ScanDestination on the view [start, limit), with the index of matching
// parentheses: a nested group is skipped whole. The destination ends at the
// first whitespace; the finder of the next whitespace is asked only at a
// group, which must close before it (most destinations have none, and
// finding the whitespace ahead of them would read on through text without
// spaces, such as Chinese).
std::optional<std::size_t> InlineParser::ScanDestinationAt(std::size_t start, std::size_t limit) {
    if (text_[start] == u'<') {
        const std::size_t close = Indexes().AngleCloses().FirstAfter(start, limit);
        if (close == kNone) return std::nullopt;
        return close + 1 - start;
    }
    std::size_t at = start;
    while (at < limit) {
        const char16_t ch = text_[at];
        if (IsWhitespace(ch)) break;
        if (ch == u'\\' && at + 1 < limit && IsEscapable(text_[at + 1])) {
            at += 2;
        } else if (ch == u'(') {
            const std::size_t stop = std::min(Indexes().Whitespace().NextFrom(at), limit);
            const std::size_t partner = Indexes().Parentheses().PartnerOf(at, limit);
            if (partner == kNone || partner >= stop) return std::nullopt;
            at = partner + 1;
        } else if (ch == u')') {
            return at - start;
        } else {
            at = NextDestinationStop(text_, at + 1, limit);
        }
    }
    return at - start;
}

// The ')' that ends a link whose title opens at opener.
std::size_t InlineParser::FindTitleEnd(std::size_t opener, std::size_t limit) {
    if (!TitleEndIndex::OpensTitle(text_[opener])) return kNone;
    return Indexes().TitleEnds().FindEnd(opener, limit);
}

// LinkReferences::Find for the label text [begin, end). Nested brackets make
// labels that contain one another; normalising each of them is quadratic when
// a long label is defined, so beyond short labels and the rescan budget the
// label's LabelHash comes from the prefix sums, and only a label whose hash
// is defined is normalised.
const LinkDestination* InlineParser::FindReference(std::size_t begin, std::size_t end) {
    if (references_.empty()) return nullptr;
    const std::u16string_view label = text_.substr(begin, end - begin);
    constexpr std::size_t kShortLabel = 64;
    if (label.size() <= kShortLabel || (!(indexes_ && indexes_->HasLabelHashes()) && scanBudget_ > 0)) {
        if (label.size() > kShortLabel) Scan(label.size());
        return references_.Find(label);
    }
    LabelHashIndex& hashes = Indexes().LabelHashes();
    // Spaces and tabs are trimmed, whitespace before the first other
    // character becomes one space, whitespace after the last one is dropped.
    std::size_t trimmed = begin;
    while (trimmed < end && IsSpaceOrTab(text_[trimmed])) ++trimmed;
    std::size_t first = trimmed;
    while (first < end && IsWhitespace(text_[first])) ++first;
    if (first == end) return nullptr;  // normalises to nothing, never defined
    std::size_t last = end;
    while (IsWhitespace(text_[last - 1])) --last;
    const bool leadingSpace = first > trimmed;
    if (hashes.TokenCount(first, last) + (leadingSpace ? 1 : 0) > references_.longestLabel()) return nullptr;
    return references_.FindHashed(hashes.Hash(first, last, leadingSpace),
                                  [&](std::u16string_view key) { return key == NormalizeLabel(label); });
}

}  // namespace

void ParseInlines(InlineRuns& runs, std::u16string_view text, const LinkReferences& references,
                  std::uint32_t style, std::u16string_view link, int depth, InlineLookahead lookahead) {
    TextArena arena;
    InlineParser parser(text, references, runs, arena, nullptr, lookahead);
    parser.Parse(0, text.size(), style, LinkTarget{link, {}}, depth);
}

void ParseInlines(InlineRuns& runs, std::u16string_view text, const LinkReferences& references,
                  TextArena& arena, RunOverflow* overflow, InlineLookahead lookahead) {
    InlineParser parser(text, references, runs, arena, overflow, lookahead);
    parser.Parse(0, text.size(), 0, LinkTarget{}, 0);
}

}  // namespace wendle
