#include "markdown/inline_parser.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "markdown/char_classes.h"
#include "markdown/link_targets.h"
#include "markdown/markdown_text.h"

// The rules rescan: an emphasis opener looks ahead for its closer, a bracket
// for its partner, a link for the ')' that ends its title. Done naively each
// of these is quadratic on inputs made of many openers that never close. The
// parser therefore indexes the block's text once, on first need: backtick
// runs by length, matching brackets and parentheses, the ')' that can end a
// title, the '>' that can end an angle destination, and for each emphasis
// character the runs where a closer search already failed. The results are
// exactly those of the rescanning rules.

namespace wendle {
namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
std::atomic<std::size_t> testScanBudget{kDefaultScanBudget};
constexpr std::uint32_t kNoMatch = std::numeric_limits<std::uint32_t>::max();
const std::uint64_t kEmptyHash = HashText({});

// A link target whose text stays in place for the whole parse (the block's
// text, a definition or a string the parser keeps), so that runs can be
// merged by comparing address, length and hash before comparing text.
struct LinkTarget {
    std::u16string_view text;
    std::uint64_t hash = kEmptyHash;
};

// AppendRun with a cheap equality test of the link.
class RunSink {
public:
    explicit RunSink(InlineRuns& runs) : runs_(runs) {
        if (!runs_.empty()) {
            lastSize_ = runs_.back().link.size();
            lastHash_ = HashText(runs_.back().link);
        }
    }

    void Append(std::u16string_view piece, std::uint32_t style, const LinkTarget& link) {
        if (piece.empty()) return;
        if (!runs_.empty()) {
            InlineRun& last = runs_.back();
            if (last.style == style && lastSize_ == link.text.size() &&
                ((lastData_ != nullptr && lastData_ == link.text.data()) ||
                 (lastHash_ == link.hash && std::u16string_view(last.link) == link.text))) {
                last.text.append(piece);
                return;
            }
        }
        runs_.push_back(InlineRun{std::u16string(piece), style, std::u16string(link.text)});
        lastData_ = link.text.empty() ? nullptr : link.text.data();
        lastSize_ = link.text.size();
        lastHash_ = link.hash;
    }

private:
    InlineRuns& runs_;
    const char16_t* lastData_ = nullptr;
    std::size_t lastSize_ = 0;
    std::uint64_t lastHash_ = kEmptyHash;
};

constexpr std::array<bool, 128> MakeSpecialTable() {
    std::array<bool, 128> table{};
    for (const char ch : std::string_view("\\`*_~[!<&")) table[static_cast<unsigned char>(ch)] = true;
    return table;
}
constexpr std::array<bool, 128> kSpecial = MakeSpecialTable();

inline bool IsSpecial(char16_t ch) { return ch < 128 && kSpecial[ch]; }

// Index of an emphasis character's EmphasisIndex: '*', '_', '~'.
std::size_t EmphasisSlot(char16_t c) { return c == u'*' ? 0 : c == u'_' ? 1 : 2; }

std::uint32_t EmphasisStyle(char16_t ch, std::size_t n) {
    if (ch == u'~') return Strike;
    if (n == 3) return Bold | Italic;
    return n == 2 ? Bold : Italic;
}

// The first index i of the sorted values with !before(values[i]) (so a lower
// bound), searched outwards from cursor, which it then moves there: the parse
// moves forward, so most searches take a step or two instead of a full
// binary search over a large index.
template <typename T, typename Before>
std::size_t LowerBoundFrom(const std::vector<T>& values, std::size_t& cursor, Before before) {
    const std::size_t count = values.size();
    std::size_t low;   // all before low are before
    std::size_t high;  // values[high] is not before, or high == count
    std::size_t start = std::min(cursor, count);
    if (start < count && before(values[start])) {
        low = start + 1;
        std::size_t step = 1;
        high = low;
        while (high < count && before(values[high])) {
            low = high + 1;
            step *= 2;
            high = std::min(count, low + step);
        }
    } else {
        high = start;
        std::size_t step = 1;
        low = high;
        while (low > 0 && !before(values[low - 1])) {
            high = low - 1;
            low = high >= step ? high - step : 0;
            step *= 2;
        }
        // values[low - 1] is before (or low == 0); refine in [low, high).
    }
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (before(values[middle])) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    cursor = low;
    return low;
}

// A maximal run of backticks and the next run of the same length.
struct BacktickRun {
    std::uint32_t start;
    std::uint32_t length;
    std::uint32_t nextSameLength;  // index into the runs, or kNoMatch
};

// Opening positions of '[' or '(' (not escaped) with the position of their
// partner, or kNoMatch.
struct PairIndex {
    std::vector<std::uint32_t> opens;
    std::vector<std::uint32_t> closes;
    std::size_t cursor = 0;
};

// For one emphasis character: every run start (a c not escaped and not
// continuing a run), and per run the view (by its end) and the run lengths n
// for which a closer search passing this run found nothing.
struct EmphasisIndex {
    std::vector<std::uint32_t> runStarts;
    std::vector<std::uint32_t> failedView;  // view end + 1; 0 = none
    std::vector<std::uint8_t> failedLengths;  // bit n - 1
    std::size_t cursor = 0;
};

// A ')' that ends a title: e is the last character before it that is not a
// space or tab, an unescaped quote or ')' (titleEnds_ is split by that
// character).
struct TitleEnd {
    std::uint32_t e;
    std::uint32_t z;
};

struct LinkMatch {
    std::size_t textBegin;
    std::size_t textEnd;
    std::size_t end;
    LinkTarget target;
};

class InlineParser {
public:
    InlineParser(std::u16string_view text, const LinkReferences& references, InlineRuns& runs)
        : text_(text), references_(references), sink_(runs), scanBudget_(4 * text.size() + 256) {
        const std::size_t forced = testScanBudget.load(std::memory_order_relaxed);
        if (forced != kDefaultScanBudget) scanBudget_ = forced;
        if (text.size() >= kNoMatch) throw std::length_error("text too long to parse");
    }

    void Parse(std::size_t lo, std::size_t hi, std::uint32_t style, const LinkTarget& link,
               int depth);

private:
    bool Escaped(std::size_t x) const { return CountBackslashesBefore(text_, x, 0) % 2 != 0; }

    std::size_t RunEnd(std::size_t x, std::size_t hi, char16_t ch) const {
        while (x < hi && text_[x] == ch) ++x;
        return x;
    }

    std::size_t FindBacktickRun(std::size_t length, std::size_t from, std::size_t hi);
    void IndexBacktickRuns();
    std::size_t RunBefore(std::size_t position);
    std::size_t FindEmphasisCloser(std::size_t start, std::size_t n, char16_t c, std::size_t hi);
    // The closer search; with memo, it stops at runs where a search of the
    // same view and length failed and marks the runs it passes.
    std::size_t WalkToCloser(std::size_t start, std::size_t n, char16_t c, std::size_t hi,
                             EmphasisIndex* memo);
    static bool PassedBefore(EmphasisIndex& index, std::size_t x, std::uint32_t view,
                             std::uint8_t bit);
    std::size_t Partner(PairIndex& index, bool& built, char16_t open, char16_t close,
                        std::size_t position, std::size_t hi);
    std::optional<LinkMatch> MatchLink(std::size_t open, std::size_t hi);
    const LinkDestination* FindReference(std::size_t begin, std::size_t end);
    void IndexLabelHashes();
    std::optional<LinkMatch> MatchInlineLink(std::size_t open, std::size_t close, std::size_t hi);
    std::optional<std::size_t> ScanDestinationAt(std::size_t x, std::size_t hi);
    std::size_t FindTitleEnd(std::size_t y, std::size_t hi);
    std::size_t NextWhitespace(std::size_t x);
    void AppendCodeSpan(std::size_t begin, std::size_t end, std::uint32_t style,
                        const LinkTarget& link);
    LinkTarget Keep(std::u16string text);
    EmphasisIndex& Emphasis(char16_t c);

    // Plain rescans are cheapest on ordinary text; they are allowed until
    // they have read a few times the text, then the indexes take over, so the
    // total work stays linear.
    void Scan(std::size_t distance) { scanBudget_ = scanBudget_ > distance ? scanBudget_ - distance : 0; }

    std::u16string_view text_;
    const LinkReferences& references_;
    RunSink sink_;
    std::size_t scanBudget_;
    // Link targets made by the parser, alive for the whole parse.
    std::vector<std::unique_ptr<std::u16string>> kept_;

    bool backticksBuilt_ = false;
    std::vector<BacktickRun> backtickRuns_;  // in text order
    std::size_t runCursor_ = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> backticksByLength_;  // (length, start)
    bool bracketsBuilt_ = false;
    PairIndex brackets_;
    bool parensBuilt_ = false;
    PairIndex parens_;
    bool anglesBuilt_ = false;
    std::vector<std::uint32_t> angleCloses_;
    // For each position, the normalised-label tokens of the text before it
    // (a lower-case character per non-whitespace character, a space per
    // whitespace run) as a count and as the two LabelHash sums.
    bool labelHashesBuilt_ = false;
    std::vector<std::uint32_t> tokenCount_;
    std::vector<std::uint32_t> tokenHash1_;
    std::vector<std::uint32_t> tokenHash2_;
    bool titlesBuilt_ = false;
    std::array<std::vector<TitleEnd>, 3> titleEnds_;  // by '"', '\'', ')'
    std::array<std::unique_ptr<EmphasisIndex>, 3> emphasis_;  // by '*', '_', '~'
    // [whitespaceFrom_, whitespaceTo_) holds no whitespace; whitespaceTo_ is
    // whitespace or the end of the text.
    std::size_t whitespaceFrom_ = kNone;
    std::size_t whitespaceTo_ = kNone;
};

LinkTarget InlineParser::Keep(std::u16string text) {
    if (text.empty()) return {};
    kept_.push_back(std::make_unique<std::u16string>(std::move(text)));
    const std::u16string& kept = *kept_.back();
    return LinkTarget{kept, HashText(kept)};
}

std::size_t InlineParser::FindBacktickRun(std::size_t length, std::size_t from, std::size_t hi) {
    if (!backticksBuilt_ && scanBudget_ > 0) {
        std::size_t i = from;
        while (i < hi) {
            if (text_[i] != u'`') {
                ++i;
                continue;
            }
            const std::size_t end = RunEnd(i, hi, u'`');
            if (end - i == length) break;
            i = end;
        }
        Scan(i - from);
        return i < hi ? i : kNone;
    }
    if (!backticksBuilt_) IndexBacktickRuns();
    // The run that ends at from: when the search starts right after a whole
    // run, the answer is that run's partner.
    const std::size_t current = RunBefore(from);
    if (current != kNone && backtickRuns_[current].start + backtickRuns_[current].length == from &&
        backtickRuns_[current].length == length) {
        const std::uint32_t partner = backtickRuns_[current].nextSameLength;
        if (partner == kNoMatch || backtickRuns_[partner].start >= hi) return kNone;
        return backtickRuns_[partner].start;
    }
    // The rest of a run whose first backtick was escaped.
    if (backticksByLength_.empty()) {
        backticksByLength_.reserve(backtickRuns_.size());
        for (const BacktickRun& run : backtickRuns_) backticksByLength_.emplace_back(run.length, run.start);
        std::sort(backticksByLength_.begin(), backticksByLength_.end());
    }
    const auto found = std::lower_bound(
        backticksByLength_.begin(), backticksByLength_.end(),
        std::make_pair(static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(from)));
    if (found == backticksByLength_.end() || found->first != length || found->second >= hi) return kNone;
    return found->second;
}

void InlineParser::IndexBacktickRuns() {
    backticksBuilt_ = true;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < text_.size();) {
        if (text_[i] != u'`') {
            ++i;
            continue;
        }
        const std::size_t end = RunEnd(i, text_.size(), u'`');
        backtickRuns_.push_back(BacktickRun{static_cast<std::uint32_t>(i),
                                            static_cast<std::uint32_t>(end - i), kNoMatch});
        longest = std::max(longest, end - i);
        i = end;
    }
    // Each run's partner is the next run of the same length.
    std::unordered_map<std::uint32_t, std::uint32_t> laterByLength;
    std::vector<std::uint32_t> laterByShortLength(std::min<std::size_t>(longest, 4096) + 1, kNoMatch);
    for (std::size_t i = backtickRuns_.size(); i-- > 0;) {
        BacktickRun& run = backtickRuns_[i];
        const auto index = static_cast<std::uint32_t>(i);
        if (run.length < laterByShortLength.size()) {
            run.nextSameLength = laterByShortLength[run.length];
            laterByShortLength[run.length] = index;
        } else {
            const auto [later, inserted] = laterByLength.try_emplace(run.length, index);
            if (!inserted) {
                run.nextSameLength = later->second;
                later->second = index;
            }
        }
    }
}

// The last backtick run that starts before position.
std::size_t InlineParser::RunBefore(std::size_t position) {
    const std::size_t after = LowerBoundFrom(backtickRuns_, runCursor_, [&](const BacktickRun& run) {
        return run.start < position;
    });
    return after == 0 ? kNone : after - 1;
}

EmphasisIndex& InlineParser::Emphasis(char16_t c) {
    const std::size_t slot = EmphasisSlot(c);
    if (!emphasis_[slot]) {
        auto index = std::make_unique<EmphasisIndex>();
        std::size_t backslashes = 0;
        bool previousContinues = false;  // the previous unit is an unescaped c
        for (std::size_t x = 0; x < text_.size(); ++x) {
            const char16_t ch = text_[x];
            const bool escaped = backslashes % 2 != 0;
            if (ch == c && !escaped && !previousContinues) {
                index->runStarts.push_back(static_cast<std::uint32_t>(x));
            }
            previousContinues = ch == c && !escaped;
            backslashes = ch == u'\\' ? backslashes + 1 : 0;
        }
        index->failedView.assign(index->runStarts.size(), 0);
        index->failedLengths.assign(index->runStarts.size(), 0);
        emphasis_[slot] = std::move(index);
    }
    return *emphasis_[slot];
}

// The walk of the closer search is a function of the position alone (for one
// character and one view), so a search that reaches a run where an earlier
// search of the same view and length passed without success fails too. Runs
// are marked as the walk passes them; a successful search leaves marks only
// before its closer, where this view never searches again (the parse goes on
// after the closer, and inner views have other ends).
std::size_t InlineParser::FindEmphasisCloser(std::size_t start, std::size_t n, char16_t c,
                                             std::size_t hi) {
    if (scanBudget_ > 0 && !emphasis_[EmphasisSlot(c)]) {
        const std::size_t closer = WalkToCloser(start, n, c, hi, nullptr);
        Scan((closer == kNone ? hi : closer) - start);
        return closer;
    }
    return WalkToCloser(start, n, c, hi, &Emphasis(c));
}

// Records that a search of this view and run length passes the run at x;
// true when one did already (and found nothing after it).
bool InlineParser::PassedBefore(EmphasisIndex& index, std::size_t x, std::uint32_t view,
                                std::uint8_t bit) {
    const std::size_t slot = LowerBoundFrom(index.runStarts, index.cursor, [&](std::uint32_t start) {
        return start < x;
    });
    if (slot == index.runStarts.size() || index.runStarts[slot] != x) return false;
    if (index.failedView[slot] != view) {
        index.failedView[slot] = view;
        index.failedLengths[slot] = bit;
        return false;
    }
    if ((index.failedLengths[slot] & bit) != 0) return true;
    index.failedLengths[slot] = static_cast<std::uint8_t>(index.failedLengths[slot] | bit);
    return false;
}

std::size_t InlineParser::WalkToCloser(std::size_t start, std::size_t n, char16_t c,
                                       std::size_t hi, EmphasisIndex* memo) {
    const std::uint32_t view = static_cast<std::uint32_t>(hi + 1);
    const std::uint8_t bit = static_cast<std::uint8_t>(1U << (n - 1));
    std::size_t x = start;
    while (true) {
        while (x < hi && text_[x] != c && text_[x] != u'`') ++x;
        if (x >= hi) return kNone;
        if (Escaped(x)) {
            ++x;
            continue;
        }
        if (text_[x] == u'`') {
            const std::size_t end = RunEnd(x, hi, u'`');
            const std::size_t later = FindBacktickRun(end - x, end, hi);
            x = later != kNone ? later + (end - x) : end;
            continue;
        }
        if (memo != nullptr && PassedBefore(*memo, x, view, bit)) return kNone;
        const std::size_t end = RunEnd(x, hi, c);
        const std::size_t m = end - x;
        const bool candidate = !IsWhitespace(text_[x - 1]) &&
                               (c != u'_' || end == hi || !IsAlphanumeric(text_[end]));
        if (candidate) {
            if (m == n && n < 3) return x;
            if (m == 3) {
                if (n == 3) return x;
                // The inner text keeps the other emphasis open when it holds
                // the rest of the run's characters.
                const std::u16string_view between = text_.substr(start, x - start);
                const char16_t pair[2] = {c, c};
                const bool present = n == 2 ? between.find(c) != std::u16string_view::npos
                                            : between.find(std::u16string_view(pair, 2)) !=
                                                  std::u16string_view::npos;
                return present ? x + 3 - n : x;
            }
        }
        x = end;
    }
}

std::size_t InlineParser::Partner(PairIndex& index, bool& built, char16_t open, char16_t close,
                                  std::size_t position, std::size_t hi) {
    if (!built && open == u'[' && scanBudget_ > 0) {
        const auto partner = FindClosingBracket(text_.substr(0, hi), position + 1);
        Scan((partner ? *partner : hi) - position);
        return partner ? *partner : kNone;
    }
    if (!built) {
        built = true;
        std::vector<std::uint32_t> stack;
        for (std::size_t i = 0; i < text_.size(); ++i) {
            const char16_t ch = text_[i];
            if (ch == u'\\' && i + 1 < text_.size() && IsEscapable(text_[i + 1])) {
                ++i;
            } else if (ch == open) {
                stack.push_back(static_cast<std::uint32_t>(index.opens.size()));
                index.opens.push_back(static_cast<std::uint32_t>(i));
                index.closes.push_back(kNoMatch);
            } else if (ch == close && !stack.empty()) {
                index.closes[stack.back()] = static_cast<std::uint32_t>(i);
                stack.pop_back();
            }
        }
    }
    const std::size_t slot = LowerBoundFrom(index.opens, index.cursor, [&](std::uint32_t opener) {
        return opener < position;
    });
    if (slot == index.opens.size() || index.opens[slot] != position) {
        // Not reached: every opener the rules ask about is unescaped.
        if (open == u'[') {
            const auto partner = FindClosingBracket(text_.substr(0, hi), position + 1);
            return partner ? *partner : kNone;
        }
        return kNone;
    }
    const std::uint32_t partner = index.closes[slot];
    return partner != kNoMatch && partner < hi ? partner : kNone;
}

std::size_t InlineParser::NextWhitespace(std::size_t x) {
    if (whitespaceFrom_ != kNone && x >= whitespaceFrom_ && x <= whitespaceTo_) {
        return whitespaceTo_;
    }
    std::size_t y = x;
    while (y < text_.size() && !IsWhitespace(text_[y])) {
        if (y == whitespaceFrom_) {
            y = whitespaceTo_;
            break;
        }
        ++y;
    }
    whitespaceFrom_ = x;
    whitespaceTo_ = y;
    return y;
}

// ScanDestination on the view [x, hi), with the index of matching
// parentheses: a nested group is skipped whole.
std::optional<std::size_t> InlineParser::ScanDestinationAt(std::size_t x, std::size_t hi) {
    if (text_[x] == u'<') {
        if (!anglesBuilt_) {
            anglesBuilt_ = true;
            for (std::size_t i = 0; i < text_.size(); ++i) {
                if (text_[i] == u'>' && !Escaped(i)) angleCloses_.push_back(static_cast<std::uint32_t>(i));
            }
        }
        const auto found = std::upper_bound(angleCloses_.begin(), angleCloses_.end(),
                                            static_cast<std::uint32_t>(x));
        if (found == angleCloses_.end() || *found >= hi) return std::nullopt;
        return *found + 1 - x;
    }
    const std::size_t stop = std::min(NextWhitespace(x), hi);
    std::size_t y = x;
    while (y < stop) {
        const char16_t ch = text_[y];
        if (ch == u'\\' && y + 1 < hi && IsEscapable(text_[y + 1])) {
            y += 2;
        } else if (ch == u'(') {
            const std::size_t partner = Partner(parens_, parensBuilt_, u'(', u')', y, hi);
            if (partner == kNone || partner >= stop) return std::nullopt;
            y = partner + 1;
        } else if (ch == u')') {
            return y - x;
        } else {
            ++y;
        }
    }
    return stop - x;
}

std::size_t InlineParser::FindTitleEnd(std::size_t y, std::size_t hi) {
    const char16_t opener = text_[y];
    std::size_t kind;
    if (opener == u'"') {
        kind = 0;
    } else if (opener == u'\'') {
        kind = 1;
    } else if (opener == u'(') {
        kind = 2;
    } else {
        return kNone;
    }
    if (!titlesBuilt_) {
        titlesBuilt_ = true;
        std::size_t lastNonBlank = kNone;
        for (std::size_t z = 0; z < text_.size(); ++z) {
            const char16_t ch = text_[z];
            if (ch == u')' && lastNonBlank != kNone) {
                const char16_t closer = text_[lastNonBlank];
                const std::size_t slot = closer == u'"' ? 0 : closer == u'\'' ? 1 : closer == u')' ? 2 : 3;
                if (slot < 3 && !Escaped(lastNonBlank)) {
                    titleEnds_[slot].push_back(TitleEnd{static_cast<std::uint32_t>(lastNonBlank),
                                                        static_cast<std::uint32_t>(z)});
                }
            }
            if (!IsSpaceOrTab(ch)) lastNonBlank = z;
        }
    }
    const std::vector<TitleEnd>& ends = titleEnds_[kind];
    // The title runs from y to its closer e and must hold two characters.
    const auto found = std::lower_bound(ends.begin(), ends.end(), y + 1,
                                        [](const TitleEnd& end, std::size_t position) {
                                            return end.e < position;
                                        });
    if (found == ends.end() || found->z >= hi) return kNone;
    return found->z;
}

std::optional<LinkMatch> InlineParser::MatchInlineLink(std::size_t open, std::size_t close,
                                                       std::size_t hi) {
    std::size_t x = close + 2;
    while (x < hi && IsSpaceOrTab(text_[x])) ++x;
    if (x >= hi) return std::nullopt;
    const std::optional<std::size_t> length = ScanDestinationAt(x, hi);
    if (!length) return std::nullopt;
    const std::size_t destinationEnd = x + *length;
    std::size_t y = destinationEnd;
    while (y < hi && IsSpaceOrTab(text_[y])) ++y;
    if (y >= hi) return std::nullopt;
    std::size_t end;
    if (text_[y] == u')') {
        end = y + 1;
    } else {
        if (y + 1 >= hi) return std::nullopt;
        const std::size_t titleEnd = FindTitleEnd(y, hi);
        if (titleEnd == kNone) return std::nullopt;
        end = titleEnd + 1;
    }
    std::u16string_view raw = text_.substr(x, destinationEnd - x);
    if (raw.size() > 1 && raw.front() == u'<' && raw.back() == u'>') raw = raw.substr(1, raw.size() - 2);
    if (raw.find_first_of(u"\\&") == std::u16string_view::npos) {
        // Nothing to unescape: the destination stays in the text.
        return LinkMatch{open + 1, close, end, LinkTarget{raw, HashText(raw)}};
    }
    return LinkMatch{open + 1, close, end, Keep(UnescapeDestination(raw))};
}

std::uint64_t Power(std::uint64_t base, std::uint64_t exponent, std::uint64_t modulus) {
    std::uint64_t result = 1;
    base %= modulus;
    while (exponent > 0) {
        if ((exponent & 1) != 0) result = result * base % modulus;
        base = base * base % modulus;
        exponent >>= 1;
    }
    return result;
}

void InlineParser::IndexLabelHashes() {
    labelHashesBuilt_ = true;
    const std::size_t size = text_.size();
    tokenCount_.resize(size + 1);
    tokenHash1_.resize(size + 1);
    tokenHash2_.resize(size + 1);
    std::uint64_t count = 0;
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    bool previousWhitespace = false;
    for (std::size_t i = 0; i < size; ++i) {
        const bool whitespace = IsWhitespace(text_[i]);
        if (!whitespace || !previousWhitespace) {
            const std::uint64_t digit = LabelHash::Digit(whitespace ? u' ' : ToLower(text_[i]));
            first = (first * LabelHash::kBase1 + digit) % LabelHash::kModulus1;
            second = (second * LabelHash::kBase2 + digit) % LabelHash::kModulus2;
            ++count;
        }
        previousWhitespace = whitespace;
        tokenCount_[i + 1] = static_cast<std::uint32_t>(count);
        tokenHash1_[i + 1] = static_cast<std::uint32_t>(first);
        tokenHash2_[i + 1] = static_cast<std::uint32_t>(second);
    }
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
    if (label.size() <= kShortLabel || (!labelHashesBuilt_ && scanBudget_ > 0)) {
        if (label.size() > kShortLabel) Scan(label.size());
        return references_.Find(label);
    }
    if (!labelHashesBuilt_) IndexLabelHashes();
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
    const std::uint64_t count = tokenCount_[last] - tokenCount_[first];
    if (count + (leadingSpace ? 1 : 0) > references_.longestLabel()) return nullptr;
    const auto segment = [&](const std::vector<std::uint32_t>& sums, std::uint64_t base,
                             std::uint64_t modulus) {
        const std::uint64_t shift = Power(base, count, modulus);
        std::uint64_t hash = (sums[last] + modulus - sums[first] * shift % modulus) % modulus;
        if (leadingSpace) hash = (LabelHash::Digit(u' ') * shift + hash) % modulus;
        return hash;
    };
    const std::uint64_t hash =
        LabelHash::Combine(segment(tokenHash1_, LabelHash::kBase1, LabelHash::kModulus1),
                           segment(tokenHash2_, LabelHash::kBase2, LabelHash::kModulus2));
    return references_.FindHashed(hash, [&](std::u16string_view key) { return key == NormalizeLabel(label); });
}

std::optional<LinkMatch> InlineParser::MatchLink(std::size_t open, std::size_t hi) {
    const std::size_t close = Partner(brackets_, bracketsBuilt_, u'[', u']', open, hi);
    if (close == kNone) return std::nullopt;
    if (close + 1 < hi && text_[close + 1] == u'(') return MatchInlineLink(open, close, hi);
    std::size_t labelBegin = open + 1;
    std::size_t labelEnd = close;
    std::size_t end = close + 1;
    if (close + 1 < hi && text_[close + 1] == u'[') {
        const std::size_t second = Partner(brackets_, bracketsBuilt_, u'[', u']', close + 1, hi);
        if (second != kNone) {
            if (second > close + 2) {
                labelBegin = close + 2;
                labelEnd = second;
            }
            end = second + 1;
        }
    }
    const LinkDestination* destination = FindReference(labelBegin, labelEnd);
    if (destination == nullptr) return std::nullopt;
    LinkTarget target;
    if (!destination->text.empty()) target = LinkTarget{destination->text, destination->hash};
    return LinkMatch{open + 1, close, end, target};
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

void InlineParser::Parse(std::size_t lo, std::size_t hi, std::uint32_t style,
                         const LinkTarget& link, int depth) {
    if (lo >= hi) return;
    if (depth >= kMaxInlineDepth) {
        sink_.Append(text_.substr(lo, hi - lo), style, link);
        return;
    }
    // Literal characters accumulate in [segment, p) and are appended at once.
    std::size_t segment = lo;
    std::size_t p = lo;
    const auto flush = [&](std::size_t end) {
        if (end > segment) sink_.Append(text_.substr(segment, end - segment), style, link);
    };
    while (p < hi) {
        const char16_t ch = text_[p];
        if (!IsSpecial(ch)) {
            ++p;
            continue;
        }
        switch (ch) {
            case u'\\':
                if (p + 1 < hi && IsEscapable(text_[p + 1])) {
                    flush(p);
                    segment = p + 1;
                    p += 2;
                } else {
                    ++p;
                }
                break;
            case u'`': {
                const std::size_t end = RunEnd(p, hi, u'`');
                const std::size_t closing = end < hi ? FindBacktickRun(end - p, end, hi) : kNone;
                if (closing == kNone) {
                    p = end;
                    break;
                }
                flush(p);
                AppendCodeSpan(end, closing, style, link);
                p = closing + (end - p);
                segment = p;
                break;
            }
            case u'*':
            case u'_':
            case u'~': {
                const std::size_t end = RunEnd(p, hi, ch);
                const std::size_t n = end - p;
                const bool canOpen = end < hi && !IsWhitespace(text_[end]) &&
                                     (ch != u'_' || p == lo || !IsAlphanumeric(text_[p - 1])) &&
                                     n <= 3 && (ch != u'~' || n == 2);
                const std::size_t closer = canOpen ? FindEmphasisCloser(end, n, ch, hi) : kNone;
                if (closer == kNone) {
                    p = end;
                    break;
                }
                flush(p);
                Parse(end, closer, style | EmphasisStyle(ch, n), link, depth + 1);
                p = closer + n;
                segment = p;
                break;
            }
            case u'!':
            case u'[': {
                const bool image = ch == u'!';
                if (!link.text.empty() || (image && (p + 1 >= hi || text_[p + 1] != u'['))) {
                    ++p;
                    break;
                }
                const std::optional<LinkMatch> match = MatchLink(image ? p + 1 : p, hi);
                if (!match) {
                    ++p;
                    break;
                }
                flush(p);
                if (image && match->textBegin == match->textEnd) {
                    sink_.Append(u"Image", style, match->target);
                } else {
                    Parse(match->textBegin, match->textEnd, style, match->target, depth + 1);
                }
                p = match->end;
                segment = p;
                break;
            }
            case u'<': {
                if (!link.text.empty() || p + 1 >= hi) {
                    ++p;
                    break;
                }
                std::size_t g = p + 1;
                while (g < hi && text_[g] != u'>' && text_[g] != u' ' && text_[g] != u'\t' &&
                       text_[g] != u'\n' && text_[g] != u'<') {
                    ++g;
                }
                if (g >= hi || text_[g] != u'>') {
                    ++p;
                    break;
                }
                const std::u16string_view content = text_.substr(p + 1, g - p - 1);
                LinkTarget target;
                if (IsWebLink(content)) {
                    target = LinkTarget{content, HashText(content)};
                } else if (content.find(u'@') != std::u16string_view::npos &&
                           content.find(u'.') != std::u16string_view::npos &&
                           content.find(u':') == std::u16string_view::npos) {
                    target = Keep(u"mailto:" + std::u16string(content));
                } else {
                    ++p;
                    break;
                }
                flush(p);
                sink_.Append(content, style, target);
                p = g + 1;
                segment = p;
                break;
            }
            case u'&': {
                if (p + 1 >= hi) {
                    ++p;
                    break;
                }
                const std::size_t semicolon = FindReferenceEnd(text_.substr(0, hi), p);
                const std::u16string decoded =
                    semicolon == std::u16string_view::npos
                        ? std::u16string()
                        : DecodeCharacterReference(text_.substr(p + 1, semicolon - p - 1));
                if (decoded.empty()) {
                    ++p;
                    break;
                }
                flush(p);
                sink_.Append(decoded, style, link);
                p = semicolon + 1;
                segment = p;
                break;
            }
            default:
                ++p;
                break;
        }
    }
    flush(hi);
}

}  // namespace

void SetInlineScanBudgetForTesting(std::size_t budget) {
    testScanBudget.store(budget, std::memory_order_relaxed);
}

void ParseInlines(InlineRuns& runs, std::u16string_view text, const LinkReferences& references,
                  std::uint32_t style, std::u16string_view link, int depth) {
    InlineParser parser(text, references, runs);
    parser.Parse(0, text.size(), style, LinkTarget{link, HashText(link)}, depth);
}

}  // namespace wendle
