#include "markdown/markdown_parser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "markdown/block_rules.h"
#include "markdown/char_classes.h"
#include "markdown/inline_parser.h"
#include "markdown/link_references.h"
#include "markdown/link_targets.h"
#include "markdown/markdown_text.h"
#include "text/find_unit.h"
#include "text/line_endings.h"

namespace wendle {
namespace {

// One line of the normalised input with its block-quote markers removed, as a
// stretch of that input (BlockParser::Text gives its text).
struct SourceLine {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::int32_t quoteDepth = 0;
};

struct ListLevel {
    std::size_t indent;
    char16_t marker;
    std::int32_t nextNumber;
};

struct QuoteMarkers {
    std::u16string_view text;  // the line after them
    std::int32_t quoteDepth = 0;
};

// Removes the leading '>' markers of a line, each with up to 3 columns of
// indentation before it and one space or tab after it.
QuoteMarkers StripQuoteMarkers(std::u16string_view line) {
    QuoteMarkers result{line, 0};
    if (line.empty() || (line[0] != u' ' && line[0] != u'\t' && line[0] != u'>')) return result;
    while (true) {
        std::size_t columns = 0;
        std::size_t i = 0;
        while (i < result.text.size() && IsSpaceOrTab(result.text[i]) && columns <= 3) {
            columns += result.text[i] == u' ' ? 1 : 4 - columns % 4;
            ++i;
        }
        if (columns > 3 || i == result.text.size() || result.text[i] != u'>') break;
        ++i;
        if (i < result.text.size() && IsSpaceOrTab(result.text[i])) ++i;
        result.text.remove_prefix(i);
        ++result.quoteDepth;
    }
    return result;
}

// The line that starts at offset and ends at stop (its line feed or the
// text's end); offset moves past stop.
SourceLine LineTo(std::u16string_view text, std::size_t& offset, const char16_t* stop) {
    const char16_t* const begin = text.data();
    const char16_t* const start = begin + offset;
    const QuoteMarkers stripped =
        StripQuoteMarkers(std::u16string_view(start, static_cast<std::size_t>(stop - start)));
    offset = static_cast<std::size_t>(stop - begin) + 1;
    return SourceLine{static_cast<std::uint32_t>(stripped.text.data() - begin),
                      static_cast<std::uint32_t>(stripped.text.size()), stripped.quoteDepth};
}

// The line that starts at offset; offset moves past its line feed.
SourceLine ReadLine(std::u16string_view text, std::size_t& offset) {
    // Blank lines between paragraphs are often empty.
    if (text[offset] == u'\n') return SourceLine{static_cast<std::uint32_t>(offset++), 0, 0};
    const char16_t* const begin = text.data();
    return LineTo(text, offset, FindUnit(begin + offset, begin + text.size(), u'\n'));
}

// The first line feed or carriage return in [from, end), or end.
const char16_t* FindLineBreak(const char16_t* from, const char16_t* end) {
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i feed = _mm_set1_epi16(u'\n');
    const __m128i carriage = _mm_set1_epi16(u'\r');
    while (end - from >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const unsigned found = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, feed), _mm_cmpeq_epi16(units, carriage))));
        if (found != 0) return from + std::countr_zero(found) / 2;
        from += 8;
    }
#endif
    while (from < end && *from != u'\n' && *from != u'\r') ++from;
    return from;
}

// A line long enough that reading it again would cost a pass over much of
// the text: the first reading keeps where it ends.
struct KnownLine {
    std::size_t start;  // where the line starts in the text
    SourceLine line;
    std::size_t next;  // where the line after it starts
};
constexpr std::size_t kLongLine = 4096;

// The lines of a text, read as they are first asked for and forgotten once
// the parser has passed them: a large document has millions of lines, and a
// block looks at most one line past its own.
class SourceLines {
public:
    // known: the long lines of text, in order.
    SourceLines(std::u16string_view text, const std::vector<KnownLine>& known) : text_(text), known_(&known) {}

    // True when the text has a line number i; i is never below a line
    // passed to Forget.
    bool Has(std::size_t i) {
        while (i >= first_ + window_.size()) {
            if (read_ >= text_.size()) return false;
            if (nextKnown_ < known_->size() && (*known_)[nextKnown_].start == read_) {
                window_.push_back((*known_)[nextKnown_].line);
                read_ = (*known_)[nextKnown_++].next;
            } else {
                window_.push_back(ReadLine(text_, read_));
            }
        }
        return true;
    }

    // A line for which Has returned true.
    SourceLine operator[](std::size_t i) const { return window_[i - first_]; }

    // Lines before i are not asked for again.
    void Forget(std::size_t i) {
        constexpr std::size_t Batch = 1024;
        const std::size_t passed = std::min(i - first_, window_.size());
        if (passed < Batch) return;
        window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(passed));
        first_ += passed;
    }

private:
    std::u16string_view text_;
    const std::vector<KnownLine>* known_;
    std::size_t nextKnown_ = 0;  // the first of known_ not yet read
    std::size_t read_ = 0;   // where the next line not yet read starts
    std::size_t first_ = 0;  // the number of window_'s first line
    std::vector<SourceLine> window_;
};

bool ParseTitle(std::u16string_view title) {
    if (title.empty()) return true;
    if (title.size() < 2) return false;
    const char16_t open = title.front();
    const char16_t close = open == u'(' ? u')' : open;
    if (open != u'"' && open != u'\'' && open != u'(') return false;
    if (title.back() != close) return false;
    return CountBackslashesBefore(title, title.size() - 1, 0) % 2 == 0;
}

bool ParseReferenceDefinition(std::u16string_view trimmed, LinkReferences& references) {
    if (trimmed.empty() || trimmed[0] != u'[') return false;
    const std::optional<std::size_t> close = FindClosingBracket(trimmed, 1);
    if (!close || *close + 1 >= trimmed.size() || trimmed[*close + 1] != u':') return false;
    const std::u16string label = NormalizeLabel(trimmed.substr(1, *close - 1));
    const std::u16string_view rest = TrimSpacesAndTabs(trimmed.substr(*close + 2));
    if (rest.empty() || label.empty()) return false;
    const std::optional<std::size_t> length = ScanDestination(rest);
    if (!length || *length == 0) return false;
    if (!ParseTitle(TrimSpacesAndTabs(rest.substr(*length)))) return false;
    std::u16string_view destination = rest.substr(0, *length);
    if (destination.size() > 1 && destination.front() == u'<' && destination.back() == u'>') {
        destination = destination.substr(1, destination.size() - 2);
    }
    references.Add(label, UnescapeDestination(destination));
    return true;
}

class BlockParser {
public:
    // Reads the whole text once for its link reference definitions, which
    // may come after their uses, and for fences, inside which none count.
    BlockParser(std::u16string_view text, InlineLookahead lookahead);

    // No more blocks than this: each starts on a line of its own that is
    // neither blank nor a definition.
    std::size_t MostBlocks() const { return mostBlocks_; }

    void Run(BlockSink& sink);

private:
    // Hands a long text's runs to the sink while they are parsed.
    class LeadingRuns final : public RunOverflow {
    public:
        LeadingRuns(BlockSink& sink, const Block& block) : sink_(sink), block_(block) {}
        void Take(InlineRuns& runs) override;

    private:
        BlockSink& sink_;
        const Block& block_;
    };

    // False, having stopped, at a carriage return: the text must be
    // normalised first.
    bool FindDefinitionsAndFences();
    // False when the lines it consumed show nothing.
    bool NextBlock(Block& block);
    void FencedCode(Block& block, std::size_t runLength, std::size_t leading);
    void AtxHeading(Block& block, std::u16string_view trimmed, std::size_t level);
    void ListItem(Block& block, const ListMarker& marker, std::u16string_view trimmed,
                  std::size_t indent);
    void IndentedCode(Block& block);
    bool TableStarts(std::u16string_view trimmed, std::vector<ColumnAlign>& aligns);
    void Table(Block& block, std::vector<ColumnAlign> aligns);
    void AddTableRow(Block& block, std::u16string_view line);
    bool Paragraph(Block& block);
    // Lines that interrupt a paragraph or list item.
    static bool Interrupts(std::u16string_view trimmed);
    // The runs of block's own text into its inlines; a sink that asks gets
    // the first of many early.
    void Inlines(Block& block, std::u16string_view text);
    // The runs of text in place of what runs held, in its room when it has
    // enough.
    void Inlines(InlineRuns& runs, std::u16string_view text, RunOverflow* overflow);
    std::u16string_view Text(const SourceLine& line) const { return text_.substr(line.offset, line.length); }
    // The line first and the count - 1 lines after it joined as paragraph
    // text, of size units at most; the first given as text (the part after a
    // list marker). The lines are read again, as the window has let them go.
    std::u16string JoinLines(std::u16string_view text, const SourceLine& first, std::size_t count,
                             std::size_t size, bool firstIsParagraph);

    // The normalised copy of the input, made only when the input holds a CR;
    // lines are views into text_ or into the input itself.
    std::u16string normalized_;
    std::u16string_view text_;
    std::vector<KnownLine> longLines_;
    SourceLines lines_;
    std::vector<bool> definition_;  // one per line
    std::size_t mostBlocks_ = 0;
    LinkReferences references_;
    TextArena arena_;
    InlineRuns scratch_;
    std::vector<ListLevel> lists_;
    BlockSink* sink_ = nullptr;
    std::int32_t lastListQuoteDepth_ = 0;
    std::size_t next_ = 0;  // first line not yet consumed
    InlineLookahead lookahead_;
};

BlockParser::BlockParser(std::u16string_view text, InlineLookahead lookahead)
    : text_(text), lines_(text, longLines_), lookahead_(lookahead) {
    if (!FindDefinitionsAndFences()) {
        normalized_ = NormalizeLineEndings(text);
        text_ = normalized_;
        lines_ = SourceLines(text_, longLines_);
        longLines_.clear();
        definition_.clear();
        mostBlocks_ = 0;
        references_ = LinkReferences();
        FindDefinitionsAndFences();
    }
    references_.Finish();
}

void BlockParser::LeadingRuns::Take(InlineRuns& runs) {
    // Keeps the last run, which the next piece may merge into, and every run
    // before it that shares its link, so that a link's runs stay together.
    std::size_t keep = runs.size() - 1;
    const SharedText& link = runs.back().link;
    if (!link.empty()) {
        while (keep > 0 && runs[keep - 1].link == link) --keep;
    }
    if (keep == 0) return;
    const auto cut = runs.begin() + static_cast<std::ptrdiff_t>(keep);
    InlineRuns piece(std::make_move_iterator(runs.begin()), std::make_move_iterator(cut));
    runs.erase(runs.begin(), cut);
    sink_.LeadingRuns(block_, std::move(piece));
}

void BlockParser::Inlines(Block& block, std::u16string_view text) {
    block.inlines.clear();
    if (!sink_->TakesInlinesOf(block.kind)) return;
    if (!sink_->TakesLeadingRuns()) {
        Inlines(block.inlines, text, nullptr);
        return;
    }
    LeadingRuns leading(*sink_, block);
    Inlines(block.inlines, text, &leading);
}

// Letters, digits and spaces: text made only of them is one plain run, as no
// inline rule starts without some other character.
constexpr auto PlainUnits = [] {
    std::array<bool, 128> plain{};
    for (char16_t ch = u'0'; ch <= u'9'; ++ch) plain[ch] = true;
    for (char16_t ch = u'a'; ch <= u'z'; ++ch) plain[ch] = true;
    for (char16_t ch = u'A'; ch <= u'Z'; ++ch) plain[ch] = true;
    return plain;
}();

bool IsPlainText(std::u16string_view text) {
    for (const char16_t ch : text) {
        if (ch >= 128 || !PlainUnits[ch]) return false;
    }
    return true;
}

// Parsed into a scratch array that keeps its room from block to block, then
// moved into runs, which a new block's array gets with exactly the runs'
// number: no growing per block. A sink that does not keep the blocks it is
// given leaves the parser one array to reuse for them all.
void BlockParser::Inlines(InlineRuns& runs, std::u16string_view text, RunOverflow* overflow) {
    runs.clear();
    // Millions of one-word paragraphs are not worth the inline parser's
    // set-up each.
    constexpr std::size_t ShortText = 64;
    if (text.size() <= ShortText && IsPlainText(text)) {
        if (!text.empty()) runs.push_back(InlineRun{arena_.Add(text), 0, {}});
        return;
    }
    scratch_.clear();
    ParseInlines(scratch_, text, references_, arena_, overflow, lookahead_);
    // A block of many runs takes the scratch array itself, at most twice its
    // size, rather than a second copy of it.
    constexpr std::size_t ManyRuns = 64;
    if (scratch_.size() > ManyRuns) {
        runs = std::exchange(scratch_, InlineRuns());
        return;
    }
    runs.assign(std::make_move_iterator(scratch_.begin()), std::make_move_iterator(scratch_.end()));
}

std::u16string BlockParser::JoinLines(std::u16string_view text, const SourceLine& first, std::size_t count,
                                      std::size_t size, bool firstIsParagraph) {
    // Room for every line at once, so that a paragraph of millions of lines
    // is not copied while it grows.
    std::u16string joined;
    joined.reserve(size);
    if (firstIsParagraph) {
        AppendParagraphLine(joined, text, true);
    } else {
        joined.assign(text);
    }
    // Quote markers only ever come before a line's text, so the next line
    // starts right after this one's end.
    std::size_t offset = std::size_t{first.offset} + first.length + 1;
    for (std::size_t i = 1; i < count; ++i) AppendParagraphLine(joined, Text(ReadLine(text_, offset)), false);
    return joined;
}

bool BlockParser::FindDefinitionsAndFences() {
    std::size_t fenceLength = 0;
    char16_t fenceChar = 0;
    std::int32_t fenceQuoteDepth = 0;
    std::size_t offset = 0;
    const char16_t* const begin = text_.data();
    const char16_t* const end = begin + text_.size();
    while (offset < text_.size()) {
        // The carriage returns are looked for in the same pass.
        const std::size_t start = offset;
        const char16_t* const stop = FindLineBreak(begin + offset, end);
        if (stop != end && *stop == u'\r') return false;
        const SourceLine line = LineTo(text_, offset, stop);
        if (static_cast<std::size_t>(stop - begin) - start >= kLongLine) {
            longLines_.push_back(KnownLine{start, line, offset});
        }
        const std::u16string_view text = Text(line);
        bool definition = false;
        if (fenceLength > 0 && line.quoteDepth == fenceQuoteDepth) {
            if (IsClosingFence(text, fenceChar, fenceLength)) fenceLength = 0;
        } else if (fenceLength = 0; Indentation(text).columns < 4) {
            const std::u16string_view trimmed = TrimSpacesAndTabs(text);
            if (const std::size_t run = FenceRunLength(trimmed); run > 0) {
                fenceLength = run;
                fenceChar = trimmed[0];
                fenceQuoteDepth = line.quoteDepth;
            } else {
                definition = ParseReferenceDefinition(trimmed, references_);
            }
        }
        definition_.push_back(definition);
        if (!definition && !IsBlank(text)) ++mostBlocks_;
    }
    return true;
}

void BlockParser::FencedCode(Block& block, std::size_t runLength, std::size_t leading) {
    lists_.clear();
    const char16_t fenceChar = TrimSpacesAndTabs(Text(lines_[next_]))[0];
    ++next_;
    std::u16string code;
    bool first = true;
    while (lines_.Has(next_)) {
        const SourceLine line = lines_[next_];
        if (line.quoteDepth != block.quoteDepth) break;
        if (IsClosingFence(Text(line), fenceChar, runLength)) {
            ++next_;
            break;
        }
        if (!first) code.push_back(u'\n');
        first = false;
        std::size_t strip = Indentation(Text(line)).characters;
        if (leading < strip) strip = leading;
        code.append(Text(line).substr(strip));
        ++next_;
    }
    block.kind = BlockKind::CodeBlock;
    if (sink_->TakesInlinesOf(block.kind)) block.inlines.push_back(InlineRun{arena_.Add(code), Code, {}});
}

void BlockParser::AtxHeading(Block& block, std::u16string_view trimmed, std::size_t level) {
    lists_.clear();
    block.kind = BlockKind::Heading;
    block.level = static_cast<std::int32_t>(level);
    std::u16string_view text = TrimSpacesAndTabs(trimmed.substr(level));
    if (!text.empty()) {
        const std::size_t last = text.find_last_not_of(u'#');
        if (last == std::u16string_view::npos) {
            text = {};
        } else if (last != text.size() - 1 && IsWhitespace(text[last])) {
            text = TrimSpacesAndTabs(text.substr(0, last + 1));
        }
    }
    Inlines(block, text);
    ++next_;
}

bool BlockParser::Interrupts(std::u16string_view trimmed) {
    return ParseListMarker(trimmed).length > 0 || FenceRunLength(trimmed) > 0 ||
           AtxHeadingLevel(trimmed) > 0 || IsThematicBreak(trimmed);
}

void BlockParser::ListItem(Block& block, const ListMarker& marker, std::u16string_view trimmed,
                           std::size_t indent) {
    while (!lists_.empty() && lists_.back().indent > indent) lists_.pop_back();
    const ListLevel level{indent, marker.character, marker.number};
    if (lists_.empty() || lists_.back().indent < indent) {
        lists_.push_back(level);
    } else if (lists_.back().marker != marker.character) {
        lists_.back() = level;
    }
    block.kind = BlockKind::ListItem;
    block.listDepth = static_cast<std::int32_t>(lists_.size() - 1);
    if (marker.number >= 0) block.ordinal = lists_.back().nextNumber++;

    std::u16string_view text = TrimSpacesAndTabs(trimmed.substr(marker.length));
    if (text.size() >= 3 && text[0] == u'[' && text[2] == u']' &&
        (text[1] == u' ' || text[1] == u'x' || text[1] == u'X') &&
        (text.size() == 3 || IsWhitespace(text[3]))) {
        block.task = text[1] == u' ' ? 0 : 1;
        text = TrimSpacesAndTabs(text.substr(3));
    }
    const std::size_t first = next_;
    const SourceLine firstLine = lines_[next_];
    std::size_t size = text.size();
    ++next_;
    while (lines_.Has(next_)) {
        const SourceLine line = lines_[next_];
        if (line.quoteDepth != block.quoteDepth || definition_[next_] || IsBlank(Text(line)) ||
            Indentation(Text(line)).columns <= indent ||
            Interrupts(TrimSpacesAndTabs(Text(line)))) {
            break;
        }
        size += line.length + 1;
        lines_.Forget(++next_);
    }
    lastListQuoteDepth_ = block.quoteDepth;
    if (next_ == first + 1) {
        Inlines(block, text);
        return;
    }
    const std::u16string joined = JoinLines(text, firstLine, next_ - first, size, false);
    Inlines(block, TrimSpacesAndTabs(joined));
}

void BlockParser::IndentedCode(Block& block) {
    std::u16string code;
    while (true) {
        const std::u16string_view line = Text(lines_[next_]);
        std::size_t columns = 0;
        std::size_t i = 0;
        while (i < line.size() && columns < 4 && IsSpaceOrTab(line[i])) {
            columns += line[i] == u' ' ? 1 : 4 - columns % 4;
            ++i;
        }
        code.append(line.substr(i));
        ++next_;
        if (!lines_.Has(next_)) break;
        const SourceLine following = lines_[next_];
        if (following.quoteDepth != block.quoteDepth || IsBlank(Text(following)) ||
            Indentation(Text(following)).columns < 4) {
            break;
        }
        code.push_back(u'\n');
    }
    block.kind = BlockKind::CodeBlock;
    if (sink_->TakesInlinesOf(block.kind)) block.inlines.push_back(InlineRun{arena_.Add(code), Code, {}});
}

bool BlockParser::TableStarts(std::u16string_view trimmed, std::vector<ColumnAlign>& aligns) {
    if (!lines_.Has(next_ + 1)) return false;
    const SourceLine delimiter = lines_[next_ + 1];
    if (delimiter.quoteDepth != lines_[next_].quoteDepth) return false;
    if (trimmed.find(u'|') == std::u16string_view::npos) return false;
    aligns = ParseDelimiterRow(Text(delimiter));
    return !aligns.empty() && SplitTableRow(trimmed).size() == aligns.size();
}

void BlockParser::AddTableRow(Block& block, std::u16string_view line) {
    const std::vector<std::u16string_view> cells = SplitTableRow(line);
    // A short row stays short: padding every row to the header's width would
    // make a line of one '|' cost a cell per column.
    TableRow row(std::min(cells.size(), block.columnAligns.size()));
    for (std::size_t i = 0; i < row.size(); ++i) Inlines(row[i], cells[i], nullptr);
    block.rows.push_back(std::move(row));
}

void BlockParser::Table(Block& block, std::vector<ColumnAlign> aligns) {
    block.kind = BlockKind::Table;
    block.columnAligns = std::move(aligns);
    AddTableRow(block, Text(lines_[next_]));
    next_ += 2;
    while (lines_.Has(next_)) {
        const SourceLine line = lines_[next_];
        // A blank line holds no '|' either.
        if (line.quoteDepth != block.quoteDepth || definition_[next_] ||
            Text(line).find(u'|') == std::u16string_view::npos) {
            break;
        }
        AddTableRow(block, Text(line));
        ++next_;
    }
}

bool BlockParser::Paragraph(Block& block) {
    // A one-line paragraph is parsed in place; lines are joined into a
    // buffer only from the second line on.
    const SourceLine firstLine = lines_[next_];
    const std::u16string_view first = Text(firstLine);
    const std::size_t start = next_;
    std::size_t end = ++next_;  // one past the last line of the text
    std::size_t size = first.size();
    while (lines_.Has(next_)) {
        const SourceLine line = lines_[next_];
        if (line.quoteDepth != block.quoteDepth || definition_[next_] || IsBlank(Text(line))) break;
        const std::u16string_view trimmed = TrimSpacesAndTabs(Text(line));
        const int setext = SetextLevel(trimmed);
        if (setext > 0) {
            block.kind = BlockKind::Heading;
            block.level = setext;
            ++next_;
            break;
        }
        if (Interrupts(trimmed)) break;
        size += line.length + 1;
        end = ++next_;
        lines_.Forget(next_);
    }
    const auto shown = [&block](std::u16string_view text) {
        return block.kind != BlockKind::Paragraph || !IsOnlyHtmlComments(text);
    };
    if (end == start + 1) {
        const std::u16string_view text = TrimSpacesAndTabs(first);
        if (!shown(text)) return false;
        Inlines(block, text);
        return true;
    }
    const std::u16string joined = JoinLines(first, firstLine, end - start, size, true);
    const std::u16string_view text = TrimSpacesAndTabs(joined);
    if (!shown(text)) return false;
    Inlines(block, text);
    return true;
}

// The block that starts at next_, which is neither blank nor a definition.
bool BlockParser::NextBlock(Block& block) {
    const std::u16string_view text = Text(lines_[next_]);
    const LineIndentation indentation = Indentation(text);
    const std::u16string_view trimmed = TrimSpacesAndTabs(text);
    if (indentation.columns < 4) {
        if (const std::size_t run = FenceRunLength(trimmed); run > 0) {
            FencedCode(block, run, indentation.characters);
            return true;
        }
        if (const std::size_t level = AtxHeadingLevel(trimmed); level > 0) {
            AtxHeading(block, trimmed, level);
            return true;
        }
        if (IsThematicBreak(trimmed)) {
            lists_.clear();
            block.kind = BlockKind::ThematicBreak;
            ++next_;
            return true;
        }
    }
    const ListMarker marker = ParseListMarker(trimmed);
    if (marker.length > 0 && (indentation.columns < 4 || !lists_.empty())) {
        ListItem(block, marker, trimmed, indentation.columns);
        return true;
    }
    lists_.clear();
    std::vector<ColumnAlign> aligns;
    if (indentation.columns >= 4) {
        IndentedCode(block);
    } else if (TableStarts(trimmed, aligns)) {
        Table(block, std::move(aligns));
    } else {
        return Paragraph(block);
    }
    return true;
}

void BlockParser::Run(BlockSink& sink) {
    sink_ = &sink;
    Block block;
    while (lines_.Has(next_)) {
        lines_.Forget(next_);
        const SourceLine line = lines_[next_];
        if (definition_[next_] || IsBlank(Text(line))) {
            ++next_;
            continue;
        }
        if (line.quoteDepth != lastListQuoteDepth_) lists_.clear();
        // A fresh block in the room of the last one's arrays, which a sink
        // that does not keep its blocks leaves behind; every field of Block.
        block.kind = BlockKind::Paragraph;
        block.inlines.clear();
        block.level = 0;
        block.listDepth = 0;
        block.ordinal = -1;
        block.task = -1;
        block.columnAligns.clear();
        block.rows.clear();
        block.quoteDepth = line.quoteDepth;
        if (NextBlock(block)) sink.Add(std::move(block));
    }
}

class DocumentSink final : public BlockSink {
public:
    explicit DocumentSink(Document& document) : document_(document) {}
    void Add(Block&& block) override { document_.push_back(std::move(block)); }

private:
    Document& document_;
};

}  // namespace

void ParseMarkdownBlocks(std::u16string_view text, BlockSink& sink, InlineLookahead lookahead) {
    BlockParser(text, lookahead).Run(sink);
}

Document ParseMarkdown(std::u16string_view text, InlineLookahead lookahead) {
    BlockParser parser(text, lookahead);
    // Room for the most blocks the text can hold is never outgrown, so the
    // array is not copied while it grows, and room never used costs no memory.
    Document document;
    document.reserve(parser.MostBlocks());
    DocumentSink sink(document);
    parser.Run(sink);
    return document;
}

}  // namespace wendle
