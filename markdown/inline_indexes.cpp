/*
 * Precomputes where delimiters of inline Markdown pair up or end, so that the parser can ask for a
 * partner instead of scanning ahead again and again. InlineIndexes builds each index over the
 * whole text on first request and keeps it for later calls. Queries use positions in that whole
 * text, and many take a limit that hides matches at or beyond the end of the part being parsed.
 * Some queries move a cursor or fill a cache, so even a lookup can change an index.
 */
#include "markdown/inline_indexes.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <unordered_map>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "markdown/char_classes.h"
#include "markdown/link_references.h"
#include "markdown/link_targets.h"
#include "markdown/markdown_text.h"
#include "text/find_unit.h"

namespace wendle {
namespace {

// Marks "none" in 32-bit fields. InlineIndexes::CheckFits refuses texts of this length or more, so
// no real position can equal it.
constexpr std::uint32_t kNoIndex = std::numeric_limits<std::uint32_t>::max();

// The first unit in [from, end) that is a, b or c, or end: the indexes are
// built by passing over the text between them a block of units a step.
inline const char16_t* FindOneOf(const char16_t* from, const char16_t* end, char16_t a, char16_t b,
                                 char16_t c) {
    // In text dense with them the next unit is often one.
    if (from < end && (*from == a || *from == b || *from == c)) return from;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i first = _mm_set1_epi16(static_cast<short>(a));
    const __m128i second = _mm_set1_epi16(static_cast<short>(b));
    const __m128i third = _mm_set1_epi16(static_cast<short>(c));
    // A load reads eight units, so the loop stops when fewer remain and the plain loop below
    // finishes the tail without reading past end.
    while (end - from >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, first), _mm_cmpeq_epi16(units, second)),
                                          _mm_cmpeq_epi16(units, third));
        const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(hits));
        // The mask has one bit per byte, two for each unit. A first match in unit 3 sets bits 6
        // and 7, and 6 / 2 gives 3 again.
        if (found != 0) return from + std::countr_zero(found) / 2;
        from += 8;
    }
#endif
    while (from < end && *from != a && *from != b && *from != c) ++from;
    return from;
}

// How many units of text are target: room for an index is reserved once,
// not grown through copies of itself.
std::size_t CountUnit(std::u16string_view text, char16_t target) {
    const char16_t* from = text.data();
    const char16_t* const end = from + text.size();
    std::size_t count = 0;
#if defined(__SSE2__) || defined(_M_X64)
    // Eight counts at once, one per lane (a match subtracts -1), added up
    // before a lane could overflow.
    const __m128i pattern = _mm_set1_epi16(static_cast<short>(target));
    while (end - from >= 8) {
        __m128i lanes = _mm_setzero_si128();
        for (int step = 0; step < 0x7FFF && end - from >= 8; ++step, from += 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(units, pattern));
        }
        alignas(16) std::uint16_t counts[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(counts), lanes);
        for (const std::uint16_t lane : counts) count += lane;
    }
#endif
    for (; from < end; ++from) count += *from == target ? 1 : 0;
    return count;
}

// The set bits of a word, without the instruction that not every processor
// this is built for has.
std::uint32_t PopCount(std::uint64_t bits) {
    // Adds neighbouring fields in place: first pairs of bits, then groups of 4, then bytes. A byte
    // of 0xFF becomes 0xAA, 0x44 and at last 8. The multiplication sums all eight bytes into the
    // top one, where the largest total, 64, still fits.
    bits -= (bits >> 1) & 0x5555555555555555U;
    bits = (bits & 0x3333333333333333U) + ((bits >> 2) & 0x3333333333333333U);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0FU;
    return static_cast<std::uint32_t>((bits * 0x0101010101010101U) >> 56);
}

// Only an odd run of backslashes escapes: after two of them the unit is plain again, since the
// first escapes the second.
bool Escaped(std::u16string_view text, std::size_t position) {
    return CountBackslashesBefore(text, position, 0) % 2 != 0;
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
    // The cursor is only a hint: any value gives the same result, just with more or fewer steps.
    // It can equal count after a search that found nothing.
    const std::size_t start = std::min(cursor, count);
    if (start < count && before(values[start])) {
        low = start + 1;
        std::size_t step = 1;
        high = low;
        // Strides double until a value is no longer before. From start 10 the probes are 11, 14
        // and 19, so a far target costs a logarithmic number of steps.
        while (high < count && before(values[high])) {
            low = high + 1;
            step *= 2;
            high = std::min(count, low + step);
        }
    } else {
        high = start;
        std::size_t step = 1;
        low = high;
        // The same search towards the front: from start 10 it probes 9, 7 and 4. high stays on a
        // value known not to be before, or on count.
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

// Squares base once per exponent bit and multiplies in the squares whose bit is set: exponent 5
// uses base and base to the 4th. The products fit in 64 bits only while modulus is at most 2 to
// the 32nd.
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

}  // namespace

// Records runs without regard to backslashes. A run whose first backtick is escaped is entered at
// its full length, and FindRun deals with the shorter rest.
BacktickRunIndex::BacktickRunIndex(std::u16string_view text) {
    std::size_t longest = 0;
    const char16_t* const units = text.data();
    for (std::size_t i = 0; i < text.size();) {
        i = static_cast<std::size_t>(FindUnit(units + i, units + text.size(), u'`') - units);
        if (i == text.size()) break;
        const std::size_t end =
            static_cast<std::size_t>(SkipUnit(units + i, units + text.size(), u'`') - units);
        runs_.push_back(Run{static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(end - i), kNoIndex});
        longest = std::max(longest, end - i);
        i = end;
    }
    // Each run's partner is the next run of the same length.
    std::unordered_map<std::uint32_t, std::uint32_t> laterByLength;
    // Lengths up to 4096 use a plain array indexed by length; longer runs go to the map, so one
    // huge run does not force a huge array.
    std::vector<std::uint32_t> laterByShortLength(std::min<std::size_t>(longest, 4096) + 1, kNoIndex);
    // Going from the back, the table holds the nearest later run of each length. For lengths 1, 2,
    // 1 the first run gets index 2 as its partner and the others get none.
    for (std::size_t i = runs_.size(); i-- > 0;) {
        Run& run = runs_[i];
        const auto index = static_cast<std::uint32_t>(i);
        if (run.length < laterByShortLength.size()) {
            run.nextSameLength = laterByShortLength[run.length];
            laterByShortLength[run.length] = index;
        } else {
            // A fresh insertion means no later run has this length, so nextSameLength keeps its
            // initial kNoIndex.
            const auto [later, inserted] = laterByLength.try_emplace(run.length, index);
            if (!inserted) {
                run.nextSameLength = later->second;
                later->second = index;
            }
        }
    }
}

// Gives the index of the last run starting strictly before position, which also covers a position
// in the middle of a run.
std::size_t BacktickRunIndex::RunBefore(std::size_t position) {
    const std::size_t after =
        LowerBoundFrom(runs_, cursor_, [&](const Run& run) { return run.start < position; });
    return after == 0 ? kNoPosition : after - 1;
}

std::size_t BacktickRunIndex::FindRun(std::size_t length, std::size_t from, std::size_t limit) {
    // When the search starts right after a whole run, the answer is that
    // run's partner.
    const std::size_t current = RunBefore(from);
    if (current != kNoPosition && runs_[current].start + runs_[current].length == from &&
        runs_[current].length == length) {
        const std::uint32_t partner = runs_[current].nextSameLength;
        // A partner at or past limit counts as none, and later partners lie further on still, so
        // there is no need to follow the chain.
        if (partner == kNoIndex || runs_[partner].start >= limit) return kNoPosition;
        return runs_[partner].start;
    }
    // The rest of a run whose first backtick was escaped.
    if (startsByLength_.empty()) {
        // Built at the first such search only. Sorting by length and then start puts equal lengths
        // together, so one binary search for (length, from) finds the nearest start at or after
        // from.
        startsByLength_.reserve(runs_.size());
        for (const Run& run : runs_) startsByLength_.emplace_back(run.length, run.start);
        std::sort(startsByLength_.begin(), startsByLength_.end());
    }
    const auto found = std::lower_bound(
        startsByLength_.begin(), startsByLength_.end(),
        std::make_pair(static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(from)));
    // The search may land on a greater length when no run of this one is left, hence the
    // comparison of first.
    if (found == startsByLength_.end() || found->first != length || found->second >= limit) {
        return kNoPosition;
    }
    return found->second;
}

// Stores for each word how many positions lie in the words before it. It has to run after the last
// Add and before NumberOf, and it returns the total, which callers use to size their arrays.
std::size_t PositionSet::Finish() {
    before_.resize(bits_.size());
    std::uint32_t before = 0;
    for (std::size_t word = 0; word < bits_.size(); ++word) {
        before_[word] = before;
        before += PopCount(bits_[word]);
    }
    return before;
}

std::size_t PositionSet::NumberOf(std::size_t position) const {
    // The mask keeps the bits below position. For 70 that is bits 0 to 5 of word 1, so the
    // position itself is not counted and numbering starts at 0.
    const std::uint64_t below = (std::uint64_t{1} << (position % 64)) - 1;
    return before_[position / 64] + PopCount(bits_[position / 64] & below);
}

PairIndex::PairIndex(std::u16string_view text, char16_t open, char16_t close)
    : text_(text), open_(open), openers_(text.size()) {
    // The openers still open form a stack threaded through partners_: each
    // holds the number of the one open before it until its partner comes.
    std::uint32_t openTop = kNoIndex;
    // Escaped openers are counted too, so this may reserve a little too much but not too little.
    partners_.reserve(CountUnit(text, open));
    const char16_t* const units = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        i = static_cast<std::size_t>(FindOneOf(units + i, units + text.size(), u'\\', open, close) - units);
        if (i == text.size()) break;
        const char16_t ch = text[i];
        // Stepping over the escaped unit keeps it out of the pairing. A backslash before any other
        // unit matches no branch, and the scan goes on with that unit.
        if (ch == u'\\' && i + 1 < text.size() && IsEscapable(text[i + 1])) {
            ++i;
        } else if (ch == open) {
            openers_.Add(i);
            partners_.push_back(openTop);
            openTop = static_cast<std::uint32_t>(partners_.size() - 1);
        } else if (ch == close && openTop != kNoIndex) {
            // The link to the opener below has to be read before the partner overwrites it. In
            // "[a[b]]" the ']' at 4 closes opener 1, then the one at 5 closes opener 0, leaving
            // partners 5 and 4.
            const std::uint32_t below = partners_[openTop];
            partners_[openTop] = static_cast<std::uint32_t>(i);
            openTop = below;
        }
    }
    // Openers never closed still hold stack links, which PartnerOf would take for text positions,
    // so each is set to none.
    while (openTop != kNoIndex) {
        const std::uint32_t below = partners_[openTop];
        partners_[openTop] = kNoIndex;
        openTop = below;
    }
    openers_.Finish();
}

std::size_t PairIndex::PartnerOf(std::size_t position, std::size_t limit) {
    if (!openers_.Contains(position)) {
        // Not reached: every opener the rules ask about is unescaped.
        if (open_ == u'[') {
            const auto partner = FindClosingBracket(text_.substr(0, limit), position + 1);
            return partner ? *partner : kNoPosition;
        }
        return kNoPosition;
    }
    const std::uint32_t partner = partners_[openers_.NumberOf(position)];
    // Pairs are made over the whole text, so a partner outside the current part is reported as
    // none.
    return partner != kNoIndex && partner < limit ? partner : kNoPosition;
}

AngleCloseIndex::AngleCloseIndex(std::u16string_view text) {
    const char16_t* const units = text.data();
    for (std::size_t i = 0;; ++i) {
        i = static_cast<std::size_t>(FindUnit(units + i, units + text.size(), u'>') - units);
        if (i == text.size()) break;
        // The positions are appended in ascending order, which the binary search in FirstAfter
        // needs.
        if (!Escaped(text, i)) closes_.push_back(static_cast<std::uint32_t>(i));
    }
}

std::size_t AngleCloseIndex::FirstAfter(std::size_t position, std::size_t limit) const {
    // The upper bound looks strictly after position, so a '>' at position itself is not returned.
    const auto found = std::upper_bound(closes_.begin(), closes_.end(), static_cast<std::uint32_t>(position));
    if (found == closes_.end() || *found >= limit) return kNoPosition;
    return *found;
}

TitleEndIndex::TitleEndIndex(std::u16string_view text) : text_(text) {
    // From each ')' back over spaces and tabs: never past the ')' before it,
    // so each unit is read at most twice.
    const char16_t* const units = text.data();
    for (std::size_t i = 0;; ++i) {
        i = static_cast<std::size_t>(FindUnit(units + i, units + text.size(), u')') - units);
        if (i == text.size()) break;
        std::size_t before = i;
        while (before > 0 && IsSpaceOrTab(text[before - 1])) --before;
        // Only blanks stand before this parenthesis, so there is no closing mark to record.
        if (before == 0) continue;
        const std::size_t lastNonBlank = before - 1;
        const std::size_t kind = KindOfCloser(text[lastNonBlank]);
        if (kind < kKinds && !Escaped(text, lastNonBlank)) {
            // For (u "t" ) the mark is at 5 and the parenthesis at 7. Both values ascend within a
            // kind, so the first entry found by its mark also has the nearest parenthesis.
            ends_[kind].push_back(TitleEnd{static_cast<std::uint32_t>(lastNonBlank), static_cast<std::uint32_t>(i)});
        }
    }
}

std::size_t TitleEndIndex::FindEnd(std::size_t opener, std::size_t limit) const {
    const std::size_t kind = KindOfOpener(text_[opener]);
    if (kind == kKinds) return kNoPosition;
    const std::vector<TitleEnd>& ends = ends_[kind];
    // The title runs from its opening mark to its closing mark and holds at
    // least two characters.
    const auto found = std::lower_bound(ends.begin(), ends.end(), opener + 1,
                                        [](const TitleEnd& end, std::size_t position) {
                                            return end.closingMark < position;
                                        });
    // Testing the parenthesis alone is enough, because the closing mark lies before it.
    if (found == ends.end() || found->closingParen >= limit) return kNoPosition;
    return found->closingParen;
}

LabelHashIndex::LabelHashIndex(std::u16string_view text) : text_(text) {
    const std::size_t size = text.size();
    // Entry i is the number of tokens in the first i units, where a stretch of whitespace is one
    // token: "a  b" with two spaces gives 0, 1, 2, 2, 3.
    tokenCounts_.resize(size + 1);
    std::uint32_t count = 0;
    bool previousWhitespace = false;
    for (std::size_t i = 0; i < size; ++i) {
        const bool whitespace = IsWhitespace(text[i]);
        if (!whitespace || !previousWhitespace) ++count;
        previousWhitespace = whitespace;
        tokenCounts_[i + 1] = count;
    }
}

std::uint64_t LabelHashIndex::Hash(std::size_t first, std::size_t last, bool leadingSpace) {
    // The prefix sums are made at the first call, so a text whose labels are never hashed costs
    // only the token counts.
    if (firstSums_.empty()) {
        const std::size_t size = text_.size();
        firstSums_.resize(size + 1);
        secondSums_.resize(size + 1);
        std::uint64_t firstSum = 0;
        std::uint64_t secondSum = 0;
        bool previousWhitespace = false;
        for (std::size_t i = 0; i < size; ++i) {
            const bool whitespace = IsWhitespace(text_[i]);
            if (!whitespace || !previousWhitespace) {
                // Whitespace becomes one space and letters become lower case, so labels that
                // differ only in case or in the width of their gaps hash alike.
                const std::uint64_t digit = LabelHash::Digit(whitespace ? u' ' : ToLower(text_[i]));
                firstSum = (firstSum * LabelHash::kBase1 + digit) % LabelHash::kModulus1;
                secondSum = (secondSum * LabelHash::kBase2 + digit) % LabelHash::kModulus2;
            }
            previousWhitespace = whitespace;
            firstSums_[i + 1] = static_cast<std::uint32_t>(firstSum);
            secondSums_[i + 1] = static_cast<std::uint32_t>(secondSum);
        }
    }
    const std::uint64_t count = TokenCount(first, last);
    const auto segment = [&](const std::vector<std::uint32_t>& sums, std::uint64_t base,
                             std::uint64_t modulus) {
        const std::uint64_t shift = Power(base, count, modulus);
        // Removes the part before first. With digits a, b, c the sum at 3 is aBB + bB + c, and
        // taking off a times BB leaves bB + c, the hash of the last two. Adding modulus first
        // keeps the unsigned difference from wrapping.
        std::uint64_t hash = (sums[last] + modulus - sums[first] * shift % modulus) % modulus;
        // A stretch of whitespace that began before first has its space in the sum at first, so
        // the subtraction drops it. leadingSpace puts one back in front, at the power count.
        if (leadingSpace) hash = (LabelHash::Digit(u' ') * shift + hash) % modulus;
        return hash;
    };
    return LabelHash::Combine(segment(firstSums_, LabelHash::kBase1, LabelHash::kModulus1),
                              segment(secondSums_, LabelHash::kBase2, LabelHash::kModulus2));
}

EmphasisRunIndex::EmphasisRunIndex(std::u16string_view text, char16_t emphasis) : runStarts_(text.size()) {
    // Each step starts at a unit that no backslash escapes and that
    // continues no run.
    const char16_t* const units = text.data();
    const char16_t* const end = units + text.size();
    std::size_t i = 0;
    while (true) {
        // FindOneOf takes three units; passing emphasis twice makes it look for two.
        i = static_cast<std::size_t>(FindOneOf(units + i, end, u'\\', emphasis, emphasis) - units);
        if (i == text.size()) break;
        if (text[i] == emphasis) {
            runStarts_.Add(i);
            // Most runs are a unit or two.
            ++i;
            if (i < text.size() && text[i] == emphasis) i = static_cast<std::size_t>(SkipUnit(units + i, end, emphasis) - units);
            continue;
        }
        const std::size_t after = static_cast<std::size_t>(SkipUnit(units + i, end, u'\\') - units);
        // An escaped emphasis character starts no run, nor continues one.
        const bool escapes = (after - i) % 2 != 0 && after < text.size() && text[after] == emphasis;
        // After an odd run of backslashes the scan resumes behind the escaped character, so in
        // "\**" the second star starts a run of its own. In "\\*" the count is even and the star
        // at 2 starts one.
        i = escapes ? after + 1 : after;
    }
    // The total is known only now, and the arrays get one slot per run, addressed by NumberOf.
    const std::size_t runs = runStarts_.Finish();
    failedViewEnds_.assign(runs, 0);
    failedLengths_.assign(runs, 0);
}

// Tells whether the same position, view end and opener length were asked about before, and records
// the question if not. A caller can thus skip a search it has already made.
bool EmphasisRunIndex::PassedBefore(std::size_t position, std::size_t viewEnd,
                                    std::size_t openerLength) {
    // One is added so that 0, the initial content of the slots, cannot match a real view end.
    const auto view = static_cast<std::uint32_t>(viewEnd + 1);
    // Lengths 1, 2 and 3 take bits 1, 2 and 4. A length has to be from 1 to 8 to fit the byte.
    const auto bit = static_cast<std::uint8_t>(1U << (openerLength - 1));
    if (!runStarts_.Contains(position)) return false;
    const std::size_t slot = runStarts_.NumberOf(position);
    // A slot remembers one view end at a time; a different one discards the lengths noted for the
    // last.
    if (failedViewEnds_[slot] != view) {
        failedViewEnds_[slot] = view;
        failedLengths_[slot] = bit;
        return false;
    }
    if ((failedLengths_[slot] & bit) != 0) return true;
    failedLengths_[slot] = static_cast<std::uint8_t>(failedLengths_[slot] | bit);
    return false;
}

std::size_t WhitespaceFinder::NextFrom(std::size_t position) {
    // The cached stretch from from_ up to to_ holds no whitespace, so a position inside it has the
    // same answer.
    if (from_ != kNoPosition && position >= from_ && position <= to_) return to_;
    std::size_t next = position;
    while (next < text_.size() && !IsWhitespace(text_[next])) {
        // A search from further left that reaches the cached stretch jumps to its end: with 10 to
        // 20 cached, a query at 5 reads units 5 to 9 only.
        if (next == from_) {
            next = to_;
            break;
        }
        ++next;
    }
    from_ = position;
    to_ = next;
    return next;
}

// The length check runs before any index is built, so the casts to 32 bits in the index
// constructors lose nothing.
InlineIndexes::InlineIndexes(std::u16string_view text) : text_(text), whitespace_(text) { CheckFits(text); }

void InlineIndexes::CheckFits(std::u16string_view text) {
    if (text.size() >= kNoIndex) throw std::length_error("text too long to parse");
}

// Built on the first call and then reused, as in the accessors below; each index costs nothing in
// a text that does not need it.
BacktickRunIndex& InlineIndexes::BacktickRuns() {
    if (!backtickRuns_) backtickRuns_.emplace(text_);
    return *backtickRuns_;
}

PairIndex& InlineIndexes::Brackets() {
    if (!brackets_) brackets_.emplace(text_, u'[', u']');
    return *brackets_;
}

PairIndex& InlineIndexes::Parentheses() {
    if (!parentheses_) parentheses_.emplace(text_, u'(', u')');
    return *parentheses_;
}

const AngleCloseIndex& InlineIndexes::AngleCloses() {
    if (!angleCloses_) angleCloses_.emplace(text_);
    return *angleCloses_;
}

const TitleEndIndex& InlineIndexes::TitleEnds() {
    if (!titleEnds_) titleEnds_.emplace(text_);
    return *titleEnds_;
}

LabelHashIndex& InlineIndexes::LabelHashes() {
    if (!labelHashes_) labelHashes_.emplace(text_);
    return *labelHashes_;
}

EmphasisRunIndex& InlineIndexes::EmphasisRuns(char16_t emphasis) {
    // Each emphasis character has its own slot, so the failures noted for one do not affect
    // another.
    std::optional<EmphasisRunIndex>& runs = emphasisRuns_[EmphasisSlot(emphasis)];
    if (!runs) runs.emplace(text_, emphasis);
    return *runs;
}

// Reports whether the index exists without building it, unlike EmphasisRuns.
bool InlineIndexes::HasEmphasisRuns(char16_t emphasis) const {
    return emphasisRuns_[EmphasisSlot(emphasis)].has_value();
}

}  // namespace wendle
