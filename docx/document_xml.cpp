/*
 * Turns blocks into WordprocessingML, appending markup to an XmlOutput block by block. Heading
 * bookmarks must be in the state before the body is written, because a link may name a heading
 * that comes later: WritePart makes that pass itself, while users of DocumentXmlWriter run
 * HeadingBookmarks beforehand. BodyWriter carries what one block leaves for the next, such as open
 * lists, bookmark ids and the table budget.
 */
#include "docx/document_xml.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <set>

#include "docx/styles_xml.h"
#include "docx/word_runs.h"
#include "markdown/table_markup.h"

namespace wendle {
namespace {

// Text width of the page (12240 less two 1440 margins), shared among a
// table's columns.
constexpr int TableWidthTwips = 9360;
constexpr int QuoteStepTwips = 235;
constexpr int MaxQuoteDepth = 6;
// Items deeper than the last list level are written at that level.
constexpr int MaxListLevel = ListLevelCount - 1;
// Instance 1 is the shared bullet list; numbered lists get 2 and up.
constexpr int BulletNumberingId = 1;

// The list open at one level: its numbering instance and the ordinal that would continue it.
// Negative ordinals mean bullets, so -1 matches no numbered item and the first one after a reset
// starts a new list.
struct ListLevel {
    int numId = 0;
    int nextOrdinal = -1;
};

using ListLevels = std::array<ListLevel, MaxListLevel + 1>;

struct BodyWriter {
    WordExportState& state;
    XmlOutput& out;
    ListLevels levels{};
    int lastNumberingId = BulletNumberingId;
    int bookmarkCounter = 0;
    // Slugs whose bookmark is already written; a later heading with the same slug gets none, so
    // that no bookmark name occurs twice.
    std::set<std::u16string> bookmarkedSlugs{};
    TableMarkupBudget tables{WordTablesTooLarge};
};


// Sixteen characters hold any 32-bit int, which needs eleven at most with its sign, so the
// conversion result is not checked for an error.
void AppendNumber(XmlOutput& out, int number) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out += std::string_view(digits, static_cast<std::size_t>(end - digits));
}

const char* AlignmentValue(ColumnAlign align) {
    switch (align) {
    case ColumnAlign::Left: return "left";
    case ColumnAlign::Center: return "center";
    case ColumnAlign::Right: return "right";
    }
    return "left";
}

void WriteTable(BodyWriter& writer, const Block& table) {
    // Counted here too because blocks handed to DocumentXmlWriter do not pass through the check in
    // WritePart.
    writer.tables.Count(table);
    XmlOutput& out = writer.out;
    // The alignments decide the column count: shorter rows are padded and cells beyond it are not
    // written. At least one column keeps the division below from dividing by zero.
    const std::size_t columns = std::max<std::size_t>(table.columnAligns.size(), 1);
    // Rounds down, so the columns never exceed the text width together: seven columns get 1337
    // twips each, 9359 in all.
    const int width = TableWidthTwips / static_cast<int>(columns);
    out += "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>";
    for (const char* border : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
        out += "<w:";
        out += border;
        out += " w:val=\"single\" w:sz=\"5\" w:color=\"D9E2EC\"/>";
    }
    out += "</w:tblBorders><w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>";
    for (std::size_t c = 0; c < columns; ++c) {
        out += "<w:gridCol w:w=\"";
        AppendNumber(out, width);
        out += "\"/>";
    }
    out += "</w:tblGrid>";
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const bool header = r == 0;
        // The header row repeats at the top of every page.
        out += header ? "<w:tr><w:trPr><w:tblHeader/></w:trPr>" : "<w:tr>";
        const TableRow& row = table.rows[r];
        for (std::size_t c = 0; c < columns; ++c) {
            // A missing cell is written like an empty one, since Word needs a paragraph in every
            // cell and the row has to match the grid.
            static const TableCell noCell;
            const TableCell& cell = c < row.size() ? row[c] : noCell;
            out += "<w:tc><w:tcPr><w:tcW w:w=\"";
            AppendNumber(out, width);
            out += "\" w:type=\"dxa\"/>";
            if (header) out += "<w:shd w:fill=\"EEF2F6\"/>";
            out += "</w:tcPr><w:p><w:pPr><w:spacing w:before=\"70\" w:after=\"70\"/><w:jc w:val=\"";
            out += c < table.columnAligns.size() ? AlignmentValue(table.columnAligns[c]) : "left";
            out += "\"/></w:pPr>";
            if (header) {
                // The block is const, so bold is added to a copy; or-ing the bit in keeps the
                // other styles of each run.
                InlineRuns bold = cell;
                for (InlineRun& run : bold) run.style |= Bold;
                AppendWordRuns(out, writer.state, bold);
            } else {
                AppendWordRuns(out, writer.state, cell);
            }
            out += "</w:p></w:tc>";
        }
        out += "</w:tr>";
    }
    // The body must not end in a table, and the next block needs some room.
    out += "</w:tbl><w:p><w:pPr><w:spacing w:after=\"65\"/></w:pPr></w:p>";
}

// The numbering instance of a list item that is not a task item.
int ListNumberingId(BodyWriter& writer, const Block& item, int level) {
    ListLevel& entry = writer.levels[static_cast<std::size_t>(level)];
    // A bullet forgets the numbered list at its level, so a number after it opens a new instance
    // even if it would have followed on.
    if (item.ordinal < 0) {
        entry = ListLevel{};
        return BulletNumberingId;
    }
    // A number that does not follow the previous item at this level starts a
    // new list with its own start number.
    if (item.ordinal != entry.nextOrdinal) {
        // Ordinals 3, 4, 7 in a fresh document: 3 opens instance 2 starting at 3, 4 continues it,
        // and 7 opens instance 3 starting at 7.
        entry.numId = ++writer.lastNumberingId;
        writer.state.listStarts[entry.numId] = item.ordinal;
    }
    entry.nextOrdinal = item.ordinal + 1;
    return entry.numId;
}

// The properties inside w:pPr are written in the order the schema prescribes: style, numbering,
// borders, shading, spacing, indent. A new property has to go in at its place in that sequence.
void WriteParagraph(BodyWriter& writer, const Block& block) {
    XmlOutput& out = writer.out;
    const bool listItem = block.kind == BlockKind::ListItem;
    const int quote = std::clamp(block.quoteDepth, 0, MaxQuoteDepth);
    const int level = std::clamp(block.listDepth, 0, MaxListLevel);

    out += "<w:p><w:pPr>";
    if (block.kind == BlockKind::Heading) {
        out += "<w:pStyle w:val=\"Heading";
        AppendNumber(out, block.level);
        out += "\"/>";
    }
    if (listItem) {
        // An item ends the lists nested deeper than itself. With outer 1, nested 1 and 2, outer 2,
        // a nested 3 therefore opens a new instance instead of continuing the earlier sublist.
        for (int deeper = level + 1; deeper <= MaxListLevel; ++deeper) {
            writer.levels[static_cast<std::size_t>(deeper)] = ListLevel{};
        }
        // A task item takes no number and leaves the entry of its own level alone, so a numbered
        // list continues across it.
        if (block.task < 0) {
            const int numId = ListNumberingId(writer, block, level);
            out += "<w:numPr><w:ilvl w:val=\"";
            AppendNumber(out, level);
            out += "\"/><w:numId w:val=\"";
            AppendNumber(out, numId);
            out += "\"/></w:numPr>";
        }
    }
    const bool rule = block.kind == BlockKind::ThematicBreak;
    if (block.quoteDepth != 0 || rule) {
        out += "<w:pBdr>";
        if (block.quoteDepth != 0) {
            out += "<w:left w:val=\"single\" w:sz=\"14\" w:space=\"7\" w:color=\"D9E2EC\"/>";
        }
        if (rule) out += "<w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"1\" w:color=\"D9E2EC\"/>";
        out += "</w:pBdr>";
    }
    if (block.kind == BlockKind::CodeBlock) out += "<w:shd w:fill=\"EEF2F6\"/>";
    if (listItem) out += "<w:spacing w:after=\"40\"/>";
    // A level 2 item inside one quote starts its text at 235 + 2 * 340 + 360 = 1275 twips; the
    // hanging indent puts its marker at 995.
    int left = quote * QuoteStepTwips;
    if (listItem) left += level * ListStepTwips + ListBaseIndentTwips;
    if (left != 0) {
        out += "<w:ind w:left=\"";
        AppendNumber(out, left);
        out += "\"";
        if (listItem) {
            out += " w:hanging=\"";
            AppendNumber(out, ListHangingTwips);
            out += "\"";
        }
        out += "/>";
    }
    out += "</w:pPr>";

    // Ids count up from 1, so 0 means that no bookmark was opened and none has to be closed after
    // the runs.
    int bookmarkId = 0;
    if (block.kind == BlockKind::Heading) {
        std::u16string slug = HeadingSlug(block.inlines);
        const auto bookmark = writer.state.headingBookmarks.find(slug);
        // The slug is moved from only after the lookup has used it. An empty slug is never
        // registered, so such a heading gets no bookmark.
        if (bookmark != writer.state.headingBookmarks.end() &&
            writer.bookmarkedSlugs.insert(std::move(slug)).second) {
            bookmarkId = ++writer.bookmarkCounter;
            out += "<w:bookmarkStart w:id=\"";
            AppendNumber(out, bookmarkId);
            out += "\" w:name=\"";
            out += bookmark->second;
            out += "\"/>";
        }
    }
    if (listItem && block.task >= 0) {
        // The box stands where a bullet would, followed by a tab like a number.
        const InlineRuns box{InlineRun{ListMarkerText(block) + u"\t", 0, {}}};
        AppendWordRuns(out, writer.state, box);
    }
    AppendWordRuns(out, writer.state, block.inlines);
    if (bookmarkId != 0) {
        out += "<w:bookmarkEnd w:id=\"";
        AppendNumber(out, bookmarkId);
        out += "\"/>";
    }
    out += "</w:p>";
}

void WriteOpening(XmlOutput& out) {
    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\""
        "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
        "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>";
}

void WriteBlock(BodyWriter& writer, const Block& block) {
    // Any other block ends the lists at all levels. For item 1, a paragraph, then item 2, the
    // second item gets its own instance with start number 2 and still shows 2.
    if (block.kind != BlockKind::ListItem) writer.levels.fill(ListLevel{});
    switch (block.kind) {
    case BlockKind::Table: WriteTable(writer, block); break;
    case BlockKind::Paragraph:
    case BlockKind::Heading:
    case BlockKind::CodeBlock:
    case BlockKind::ThematicBreak:
    case BlockKind::ListItem: WriteParagraph(writer, block); break;
    }
}

// The section properties must be the last child of the body, so no block may follow. At 1440 twips
// to the inch the page is 8.5 by 11 inches; TableWidthTwips depends on this width and these
// margins.
void WriteClosing(XmlOutput& out) {
    out +=
        "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
        "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>"
        "</w:sectPr></w:body></w:document>";
}

void WritePart(const Document& blocks, WordExportState& state, XmlOutput& out) {
    // Tables too large for Word are refused before any of the body is written.
    HeadingBookmarks bookmarks(state);
    TableMarkupBudget tables(WordTablesTooLarge);
    for (const Block& block : blocks) {
        tables.Count(block);
        bookmarks.Add(block);
    }
    BodyWriter writer{state, out};
    WriteOpening(out);
    for (const Block& block : blocks) WriteBlock(writer, block);
    WriteClosing(out);
}

}  // namespace

void HeadingBookmarks::Add(const Block& block) {
    if (block.kind != BlockKind::Heading) return;
    std::u16string slug = HeadingSlug(block.inlines);
    if (slug.empty()) return;
    // Headings with a repeated slug use up a number, so names can have gaps: slugs a, a, b give
    // heading1 to a and heading3 to b.
    ++headings_;
    // A later heading with the same slug counts but keeps no name.
    state_.headingBookmarks.try_emplace(std::move(slug), "heading" + std::to_string(headings_));
}

// The writer refers to out in the same object, so a Body must not move; the unique_ptr keeps it at
// one address.
struct DocumentXmlWriter::Body {
    XmlOutput out;
    BodyWriter writer;
    Body(WordExportState& state, ByteSink& sink) : out(sink), writer{state, out} {}
};

DocumentXmlWriter::DocumentXmlWriter(WordExportState& state, ByteSink& sink)
    : body_(std::make_unique<Body>(state, sink)) {
    WriteOpening(body_->out);
}

// Defined here because unique_ptr needs the complete Body to delete it. Destroying a writer
// without Finish leaves the closing tags unwritten.
DocumentXmlWriter::~DocumentXmlWriter() = default;

void DocumentXmlWriter::Add(const Block& block) { WriteBlock(body_->writer, block); }

// To be called once, after the last Add; a second call would append the closing markup again.
void DocumentXmlWriter::Finish() {
    WriteClosing(body_->out);
    body_->out.Flush();
}

void WriteDocumentXml(const Document& blocks, WordExportState& state, ByteSink& sink) {
    XmlOutput out(sink);
    WritePart(blocks, state, out);
    out.Flush();
}

std::string BuildDocumentXml(const Document& blocks, WordExportState& state) {
    XmlOutput out;
    out.Reserve(4096 + blocks.size() * 160);
    WritePart(blocks, state, out);
    return out.Take();
}

}  // namespace wendle
