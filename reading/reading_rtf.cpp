#include "reading/reading_rtf.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>

#include "markdown/document_style.h"
#include "markdown/table_markup.h"
#include "reading/rtf_runs.h"

namespace wendle {
namespace {

// Fonts: \f0 Segoe UI for text, \f1 Consolas for code. Colours: 1 body text,
// 2 link text, 3 code text, 4 borders, 5 code and table-header background,
// 6 heading text.
constexpr std::string_view RtfHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1"
    "{\\fonttbl{\\f0\\fswiss Segoe UI;}{\\f1\\fmodern Consolas;}}"
    "{\\colortbl;\\red28\\green39\\blue53;\\red35\\green93\\blue159;\\red70\\green85\\blue106;"
    "\\red217\\green226\\blue236;\\red238\\green242\\blue246;\\red22\\green35\\blue54;}"
    "\\viewkind4";

// Lengths in twips.
constexpr int QuoteStep = 235;
constexpr int MaxQuoteDepth = 6;
constexpr int ListStep = 320;
constexpr int MaxListDepth = 10;
constexpr int BulletHang = 320;
constexpr int CodeBlockIndent = 140;
constexpr int TableWidth = 8400;

void AppendNumber(std::string& out, long long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// Control word followed by its numeric parameter, e.g. "\li" 470.
void AppendWord(std::string& out, std::string_view word, long long value) {
    out += word;
    AppendNumber(out, value);
}

// A bullet item hangs by a fixed step; an ordered item by the width of its
// marker text (its number, or its task box).
int ListHang(const Block& block, std::size_t markerLength) {
    if (block.ordinal < 0) return BulletHang;
    return 120 * static_cast<int>(markerLength) + 135;
}

// Everything of a paragraph, heading, code block, rule or list item before
// its runs.
void AppendParagraphStart(std::string& out, const Block& block, int q) {
    // The same for every block: made once.
    static const std::string body = [] {
        std::string words;
        AppendWord(words, "\\pard\\plain\\f0\\fs", BodyHalfPoints);
        AppendWord(words, "\\cf1\\sa", BodySpaceAfterTwips);
        AppendWord(words, "\\sl", BodyLineSpacing240ths);
        words += "\\slmult1";
        return words;
    }();
    out += body;
    if (q > 0) {
        AppendWord(out, "\\li", q * QuoteStep);
        out += "\\brdrl\\brdrs\\brdrw22\\brdrcf4\\brsp75";
    }
    switch (block.kind) {
    case BlockKind::Heading: {
        const int level = std::clamp(block.level, 1, 6);
        AppendWord(out, "\\sb", HeadingSpaceBeforeTwips);
        AppendWord(out, "\\sa", HeadingSpaceAfterTwips);
        AppendWord(out, "\\keepn\\outlinelevel", level - 1);
        AppendWord(out, "\\cf6\\b\\fs", 2 * HeadingPointSizes[static_cast<std::size_t>(level - 1)]);
        break;
    }
    case BlockKind::CodeBlock:
        // A second \li replaces the quote's indent but keeps its border.
        AppendWord(out, "\\f1\\fs20\\cf3\\cbpat5\\li", q * QuoteStep + CodeBlockIndent);
        out += "\\sb65";
        break;
    case BlockKind::ThematicBreak:
        out += "\\brdrb\\brdrs\\brdrw14\\brdrcf4\\sa145\\sb90\\fs10 ";
        break;
    case BlockKind::ListItem: {
        const std::u16string marker = ListMarkerText(block);
        const int hang = ListHang(block, marker.size());
        const int left = hang + std::clamp(block.listDepth, 0, MaxListDepth) * ListStep + q * QuoteStep;
        // The marker hangs at the left of the first line; the tab stop at the
        // text indent carries the text to it.
        AppendWord(out, "\\li", left);
        AppendWord(out, "\\fi-", hang);
        AppendWord(out, "\\tx", left);
        out += "\\sa40 ";
        AppendEscapedRtfText(out, marker, false);
        out += "\\tab ";
        break;
    }
    case BlockKind::Paragraph:
    case BlockKind::Table:
        break;
    }
    out += ' ';
}

// Anything but Center and Right is left-aligned.
std::string_view AlignmentWord(ColumnAlign align) {
    if (align == ColumnAlign::Center) return "\\qc ";
    if (align == ColumnAlign::Right) return "\\qr ";
    return "\\ql ";
}

// rowWritten is called after each row, so that a long table's text may leave
// before the whole table is written.
template <typename RowWritten>
void AppendTable(std::string& out, const Block& block, int q, LinkRepeatBudget& budget, RowWritten rowWritten) {
    const std::size_t columns = block.columnAligns.size();
    if (columns > 0) {
        const long long cellWidth = TableWidth / static_cast<long long>(columns);
        for (std::size_t r = 0; r < block.rows.size(); ++r) {
            const TableRow& row = block.rows[r];
            const bool header = r == 0;
            const RtfRunsOf of = header ? RtfRunsOf::TableHeader : RtfRunsOf::Text;
            AppendWord(out, "\\trowd\\trgaph85\\trleft", q * QuoteStep);
            for (std::size_t c = 0; c < columns; ++c) {
                for (const char side : {'t', 'l', 'b', 'r'}) {
                    out += "\\clbrdr";
                    out += side;
                    out += "\\brdrs\\brdrw12\\brdrcf4";
                }
                if (header) out += "\\clcbpat5";
                AppendWord(out, "\\cellx", static_cast<long long>(c + 1) * cellWidth);
            }
            for (std::size_t c = 0; c < columns; ++c) {
                // \plain: a heading before the table sets bold for its whole
                // paragraph, and \pard alone would carry it into every cell.
                out += "\\pard\\plain\\intbl\\sa100\\sb100\\f0\\fs22\\cf1";
                out += AlignmentWord(block.columnAligns[c]);
                // A short row still gets a cell per column, empty past its
                // end, so that the row stays well formed.
                if (c < row.size()) AppendRtfRuns(out, row[c], of, budget);
                out += "\\cell ";
            }
            out += "\\row ";
            rowWritten();
        }
    }
    // An empty small paragraph closes the table.
    out += "\\pard\\plain\\fs8\\sa0\\par ";
}

// Enough for most documents in one allocation: the text plus the control
// words of a typical block and run.
std::size_t EstimatedSize(const Document& blocks) {
    std::size_t size = RtfHeader.size() + 1;
    // A long target counts only its start: one repeated over many references
    // must not reserve its repetitions before the writer has refused them.
    const auto target = [](const InlineRun& run) { return 2 * std::min<std::size_t>(run.link.size(), 2048); };
    const auto addRuns = [&](const InlineRuns& runs) {
        std::size_t i = 0;
        while (i < runs.size()) {
            const LinkSpan span = FindLinkSpan(runs, i);
            if (span.oneLink) size += target(runs[i]);
            for (; i < span.end; ++i) size += runs[i].text.size() + (span.oneLink ? 0 : target(runs[i])) + 48;
        }
    };
    for (const Block& block : blocks) {
        size += 96;
        addRuns(block.inlines);
        for (const TableRow& row : block.rows) {
            size += 200 * row.size();
            for (const TableCell& cell : row) addRuns(cell);
        }
    }
    return size + size / 8;
}

constexpr std::size_t PieceSize = std::size_t{1} << 20;

// The document's RTF, block by block. A paragraph ends with \par only when
// something follows it, so that is written before the next block. With emit,
// out is handed to it and emptied whenever it holds a piece (PieceSize) or
// more after a block or a table row.
class RtfWriter {
public:
    explicit RtfWriter(std::string& out, const std::function<void(std::string_view)>* emit = nullptr)
        : out_(out), emit_(emit) {
        out_ += RtfHeader;
    }

    // Runs from the start of block's text, before the block itself.
    void LeadingRuns(const Block& block, const InlineRuns& runs) {
        if (!open_) Open(block);
        const RtfRunsOf of = block.kind == BlockKind::Heading ? RtfRunsOf::Heading : RtfRunsOf::Text;
        AppendRtfRuns(out_, runs, of, budget_);
    }

    // A whole block, or the rest of one whose first runs came before.
    void Add(const Block& block) {
        if (block.kind == BlockKind::Table) {
            tables_.Count(block);
            EndParagraph();
            AppendTable(out_, block, Quote(block), budget_, [this] { EmitFull(); });
            return;
        }
        LeadingRuns(block, block.inlines);
        open_ = false;
        parPending_ = true;
    }

    void Finish() {
        out_ += '}';
        if (emit_ != nullptr) Emit();
    }

    void EmitFull() {
        if (emit_ != nullptr && out_.size() >= PieceSize) Emit();
    }

private:
    static int Quote(const Block& block) { return std::clamp(block.quoteDepth, 0, MaxQuoteDepth); }

    void EndParagraph() {
        if (parPending_) out_ += "\\par ";
        parPending_ = false;
    }

    void Open(const Block& block) {
        EndParagraph();
        AppendParagraphStart(out_, block, Quote(block));
        open_ = true;
    }

    void Emit() {
        (*emit_)(out_);
        out_.clear();
    }

    std::string& out_;
    const std::function<void(std::string_view)>* emit_;
    LinkRepeatBudget budget_{std::string(RtfLinksTooLong)};
    TableMarkupBudget tables_{RtfTablesTooLarge};
    bool open_ = false;        // a block's start is written, its end not yet
    bool parPending_ = false;  // a paragraph was written whose \par waits
};

// The document's RTF into out, or through emit when it is given.
void WriteRtf(const Document& blocks, std::string& out, const std::function<void(std::string_view)>* emit) {
    RtfWriter writer(out, emit);
    for (const Block& block : blocks) {
        writer.Add(block);
        writer.EmitFull();
    }
    writer.Finish();
}

}  // namespace

std::string BuildReadingRtf(const Document& blocks) {
    // Refused before the room for them is taken.
    TableMarkupBudget tables(RtfTablesTooLarge);
    for (const Block& block : blocks) tables.Count(block);
    std::string out;
    out.reserve(EstimatedSize(blocks));
    WriteRtf(blocks, out, nullptr);
    return out;
}

void StreamReadingRtf(const Document& blocks, const std::function<void(std::string_view)>& emit) {
    std::string out;
    out.reserve(PieceSize + PieceSize / 4);
    WriteRtf(blocks, out, &emit);
}

struct ReadingRtfStream::State {
    explicit State(const std::function<void(std::string_view)>& emit) : writer(out, &emit) {}
    std::string out;
    RtfWriter writer;
};

ReadingRtfStream::ReadingRtfStream(std::function<void(std::string_view)> emit)
    : emit_(std::move(emit)), state_(std::make_unique<State>(emit_)) {
    state_->out.reserve(PieceSize + PieceSize / 4);
}

ReadingRtfStream::~ReadingRtfStream() = default;

void ReadingRtfStream::Add(Block&& block) {
    Add(static_cast<const Block&>(block));
}

void ReadingRtfStream::Add(const Block& block) {
    state_->writer.Add(block);
    EmitFull();
}

void ReadingRtfStream::LeadingRuns(const Block& block, InlineRuns&& runs) {
    state_->writer.LeadingRuns(block, runs);
    EmitFull();
}

void ReadingRtfStream::Finish() { state_->writer.Finish(); }

void ReadingRtfStream::EmitFull() { state_->writer.EmitFull(); }

void StreamMarkdownAsReadingRtf(std::u16string_view markdown, const std::function<void(std::string_view)>& emit) {
    ReadingRtfStream stream(emit);
    ParseMarkdownBlocks(markdown, stream);
    stream.Finish();
}

}  // namespace wendle
