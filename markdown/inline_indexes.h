// Indexes of one block's text for the inline parser's lookahead. The rules
// rescan: an emphasis opener looks ahead for its closer, a bracket for its
// partner, a link for the ')' that ends its title. Done naively each of these
// is quadratic on inputs made of many openers that never close, so the parser
// asks these indexes instead once its plain rescans have read a few times the
// text. Each index is built on its first use, over the whole text, and gives
// exactly the answers of the rescanning rules. Positions are kept as 32-bit
// numbers; kNoPosition means "none".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace wendle {

inline constexpr std::size_t kNoPosition = std::numeric_limits<std::size_t>::max();

// A set of positions of a text, each with its number in text order: a bit
// per unit and, per 64 units, the number of positions before them, so that a
// number comes in constant time from an eighth of the text's size, where a
// sorted list of positions would take twice its size in text made of them.
class PositionSet {
public:
    explicit PositionSet(std::size_t size) : bits_(size / 64 + 1, 0) {}

    void Add(std::size_t position) { bits_[position / 64] |= std::uint64_t{1} << (position % 64); }
    // After the last Add; returns the number of positions.
    std::size_t Finish();

    bool Contains(std::size_t position) const {
        return position / 64 < bits_.size() && (bits_[position / 64] >> (position % 64) & 1) != 0;
    }
    // The number of positions before position.
    std::size_t NumberOf(std::size_t position) const;

private:
    std::vector<std::uint64_t> bits_;
    std::vector<std::uint32_t> before_;  // per word of bits_
};

// Every maximal run of backticks, each linked to the next run of the same
// length (the code span it would open).
class BacktickRunIndex {
public:
    explicit BacktickRunIndex(std::u16string_view text);

    // Start of the closing run of exactly length backticks for a search that
    // begins at from, before limit; kNoPosition when there is none.
    std::size_t FindRun(std::size_t length, std::size_t from, std::size_t limit);

private:
    struct Run {
        std::uint32_t start;
        std::uint32_t length;
        std::uint32_t nextSameLength;  // index into runs_, or none
    };

    // The last run that starts before position, or kNoPosition.
    std::size_t RunBefore(std::size_t position);

    std::vector<Run> runs_;  // in text order
    std::size_t cursor_ = 0;
    // (length, start) of every run, sorted; made when first needed.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> startsByLength_;
};

// Every open character not escaped by a backslash, with the close character
// that matches it ('[' with ']', '(' with ')').
class PairIndex {
public:
    PairIndex(std::u16string_view text, char16_t open, char16_t close);

    // The partner of the opener at position if it lies before limit, else
    // kNoPosition.
    std::size_t PartnerOf(std::size_t position, std::size_t limit);

private:
    std::u16string_view text_;
    char16_t open_;
    PositionSet openers_;
    std::vector<std::uint32_t> partners_;  // by opener; none when unmatched
};

// Every '>' not escaped by a backslash: the ends of angle destinations.
class AngleCloseIndex {
public:
    explicit AngleCloseIndex(std::u16string_view text);

    // The first such '>' after position and before limit, or kNoPosition.
    std::size_t FirstAfter(std::size_t position, std::size_t limit) const;

private:
    std::vector<std::uint32_t> closes_;
};

// Every ')' that can end a link title, by the unescaped quote or ')' that is
// the last character before it other than spaces and tabs.
class TitleEndIndex {
public:
    explicit TitleEndIndex(std::u16string_view text);

    // Whether a title can start with ch ('"', '\'' or '(').
    static bool OpensTitle(char16_t ch) { return KindOfOpener(ch) < kKinds; }

    // The ')' that ends the title whose opening mark is at opener (a title of
    // at least two characters, closed by the matching mark), before limit;
    // kNoPosition when there is none.
    std::size_t FindEnd(std::size_t opener, std::size_t limit) const;

private:
    std::u16string_view text_;
    static constexpr std::size_t kKinds = 3;
    // Titles are "...", '...' or (...).
    static std::size_t KindOfOpener(char16_t mark) {
        return mark == u'"' ? 0 : mark == u'\'' ? 1 : mark == u'(' ? 2 : kKinds;
    }
    static std::size_t KindOfCloser(char16_t mark) {
        return mark == u'"' ? 0 : mark == u'\'' ? 1 : mark == u')' ? 2 : kKinds;
    }

    struct TitleEnd {
        std::uint32_t closingMark;   // the quote or ')' that closes the title
        std::uint32_t closingParen;  // the ')' that ends the link
    };
    std::array<std::vector<TitleEnd>, kKinds> ends_;  // by kind
};

// Prefix sums of the normalised-label tokens of the text (a lower-case
// character per other character, one space per whitespace run), as a count
// and as the two LabelHash sums, so that the LabelHash of any label comes in
// constant time. The sums are made when a first label is hashed: a label
// with more tokens than any defined one needs only the count.
class LabelHashIndex {
public:
    explicit LabelHashIndex(std::u16string_view text);

    // Tokens from first to last (positions of the text).
    std::size_t TokenCount(std::size_t first, std::size_t last) const {
        return tokenCounts_[last] - tokenCounts_[first];
    }

    // The LabelHash of the tokens from first to last, after one space when
    // leadingSpace.
    std::uint64_t Hash(std::size_t first, std::size_t last, bool leadingSpace);

private:
    std::u16string_view text_;
    std::vector<std::uint32_t> tokenCounts_;
    std::vector<std::uint32_t> firstSums_;
    std::vector<std::uint32_t> secondSums_;
};

// For one emphasis character: every run start (the character not escaped and
// not continuing a run) and, per run, the last closer search that passed it
// without success: the search's view (by its end) and opener lengths.
class EmphasisRunIndex {
public:
    EmphasisRunIndex(std::u16string_view text, char16_t emphasis);

    // Records that a search of the view ending at viewEnd for an opener of
    // openerLength passes the run at position; true when such a search did
    // already (and so found nothing after it). Positions that start no run
    // are never recorded.
    bool PassedBefore(std::size_t position, std::size_t viewEnd, std::size_t openerLength);

private:
    PositionSet runStarts_;
    std::vector<std::uint32_t> failedViewEnds_;  // by run: view end + 1; 0 = none
    std::vector<std::uint8_t> failedLengths_;    // by run: bit openerLength - 1
};

// The next whitespace at or after a position, remembered for the stretch
// between, so that the destinations of many links in one line scan it once.
class WhitespaceFinder {
public:
    explicit WhitespaceFinder(std::u16string_view text) : text_(text) {}

    // Position of the first whitespace at or after position, or the text's size.
    std::size_t NextFrom(std::size_t position);

private:
    std::u16string_view text_;
    // [from_, to_) holds no whitespace; to_ is whitespace or the text's end.
    std::size_t from_ = kNoPosition;
    std::size_t to_ = kNoPosition;
};

// The indexes of one text, each built on the first call of its accessor.
class InlineIndexes {
public:
    // Throws std::length_error for a text whose positions do not fit.
    explicit InlineIndexes(std::u16string_view text);
    static void CheckFits(std::u16string_view text);

    BacktickRunIndex& BacktickRuns();
    PairIndex& Brackets();
    PairIndex& Parentheses();
    const AngleCloseIndex& AngleCloses();
    const TitleEndIndex& TitleEnds();
    LabelHashIndex& LabelHashes();
    EmphasisRunIndex& EmphasisRuns(char16_t emphasis);  // '*', '_' or '~'
    WhitespaceFinder& Whitespace() { return whitespace_; }

    // The indexes that the parser may do without while its plain rescans
    // are cheap.
    bool HasBacktickRuns() const { return backtickRuns_.has_value(); }
    bool HasBrackets() const { return brackets_.has_value(); }
    bool HasLabelHashes() const { return labelHashes_.has_value(); }
    bool HasEmphasisRuns(char16_t emphasis) const;

private:
    static std::size_t EmphasisSlot(char16_t emphasis) {
        return emphasis == u'*' ? 0 : emphasis == u'_' ? 1 : 2;
    }

    std::u16string_view text_;
    std::optional<BacktickRunIndex> backtickRuns_;
    std::optional<PairIndex> brackets_;
    std::optional<PairIndex> parentheses_;
    std::optional<AngleCloseIndex> angleCloses_;
    std::optional<TitleEndIndex> titleEnds_;
    std::optional<LabelHashIndex> labelHashes_;
    std::array<std::optional<EmphasisRunIndex>, 3> emphasisRuns_;  // by '*', '_', '~'
    WhitespaceFinder whitespace_;
};

}  // namespace wendle
