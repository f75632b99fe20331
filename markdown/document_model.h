// The document model: what the parser builds and every writer reads.
//
// A document is a flat, ordered sequence of Block values. Nesting is not
// containment: block quotes and list nesting are depth numbers on each block
// (quoteDepth, listDepth). A block owns its text as a sequence of InlineRun.
//
// All text is UTF-16; lengths and positions count UTF-16 code units. Nothing in
// the model points into the source text, so a parsed document outlives it.
//
// Per kind (fields not listed keep their defaults):
//   Paragraph      inlines
//   Heading        inlines, level 1..6 (ATX '#'..'######', setext '=' 1, '-' 2)
//   CodeBlock      inlines: exactly one run, style Code, empty link, all code
//                  lines joined by LF with no trailing LF; empty for a fence
//                  without content lines (the only empty run anywhere)
//   ThematicBreak  nothing
//   ListItem       inlines, listDepth (0 = outermost), ordinal (-1 = bullet),
//                  task (-1 none, 0 empty box, 1 ticked)
//   Table          columnAligns (1..40 entries), rows (row 0 = header row);
//                  the header row has exactly columnAligns.size() cells, a
//                  body row at most that many (the cells its line gave); a
//                  cell past a row's end reads as empty; inlines empty
//
// Invariants a consumer may rely on (CheckDocumentInvariants tests them):
//   - Heading level is 1..6; every other kind has level 0.
//   - ordinal >= 0 only on ordered ListItem blocks; task >= 0 only on ListItem.
//   - No run is empty except the single run of an empty CodeBlock, and no two
//     adjacent runs share both style and link (AppendRun merges them).
//   - A LF inside a run's text is a hard line break; soft breaks are spaces.
//   - The runs of one link share its target's buffer (SharedText), so a long
//     target over many runs is held once. Run texts (RunText) are stretches
//     of large shared buffers that the parser fills one after another.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/run_text.h"
#include "markdown/shared_text.h"

namespace wendle {

enum class BlockKind : std::int32_t {
    Paragraph = 0,
    Heading = 1,
    CodeBlock = 2,
    ThematicBreak = 3,
    ListItem = 4,
    Table = 5,
};

// Bit set; nested emphasis accumulates (*** gives Bold | Italic).
enum InlineStyle : std::uint32_t {
    Bold = 1,
    Italic = 2,
    Strike = 4,
    Code = 8,
};

enum class ColumnAlign : std::int32_t {
    Left = 0,
    Center = 1,
    Right = 2,
};

struct InlineRun {
    RunText text;          // never empty, except the run of an empty code block
    std::uint32_t style = 0;  // InlineStyle bits
    SharedText link;       // target as written after unescaping; empty = no link

    friend bool operator==(const InlineRun&, const InlineRun&) = default;
};

using InlineRuns = std::vector<InlineRun>;
using TableCell = InlineRuns;
using TableRow = std::vector<TableCell>;

struct Block {
    BlockKind kind = BlockKind::Paragraph;
    InlineRuns inlines;
    std::int32_t level = 0;
    std::int32_t quoteDepth = 0;
    std::int32_t listDepth = 0;
    std::int32_t ordinal = -1;
    std::int32_t task = -1;
    std::vector<ColumnAlign> columnAligns;
    std::vector<TableRow> rows;

    friend bool operator==(const Block&, const Block&) = default;
};

using Document = std::vector<Block>;

// The only way the parser adds runs: drops empty text, merges into the last run
// when style and link are equal. A new run shares link's buffer.
void AppendRun(InlineRuns& runs, std::u16string_view text, std::uint32_t style,
               const SharedText& link);

// Concatenation of every run's text.
std::u16string PlainText(const InlineRuns& runs);

// Anchor name of a heading, the target of "#name" links.
std::u16string HeadingSlug(const InlineRuns& runs);

// Marker shown before a list item: task box, "N." or a bullet by depth.
std::u16string ListMarkerText(const Block& block);

}  // namespace wendle
