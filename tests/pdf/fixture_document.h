// A document with every kind of block, the inline styles, long links,
// non-ASCII text, a ligature, a right-to-left run and a table that breaks
// across pages.
#pragma once

#include "markdown/document_model.h"

namespace wendle::testing {

// Fields not set here keep the defaults of Block; callers set level, depth and the like
// afterwards.
inline Block FixtureBlock(BlockKind kind, InlineRuns runs) {
    Block block;
    block.kind = kind;
    block.inlines = std::move(runs);
    return block;
}

// The order matters in one place: the first paragraph links to #a-table, while the heading "A
// table" comes only near the end, so the link points forward.
inline Document FixtureDocument() {
    Document blocks;
    Block title = FixtureBlock(BlockKind::Heading, {{u"Export fixture", 0, {}}});
    title.level = 1;
    blocks.push_back(title);
    blocks.push_back(FixtureBlock(
        BlockKind::Paragraph,
        {{u"The office in Z\u00fcrich, caf\u00e9 cr\u00e8me. Hebrew: \u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd and back. ", 0, {}},
         {u"bold", Bold, {}}, {u" and ", 0, {}}, {u"italic", Italic, {}}, {u" and ", 0, {}},
         {u"struck", Strike, {}}, {u" and ", 0, {}}, {u"code()", Code, {}}, {u". Visit ", 0, {}},
         {u"the example site", 0, u"https://example.com/a b"}, {u" or go to ", 0, {}},
         {u"the table", 0, u"#a-table"}, {u".", 0, {}}}));
    // With the title at level 1, this covers all six heading levels. Adding the level to u'0'
    // works because it is a single digit.
    for (int level = 2; level <= 6; ++level) {
        Block heading = FixtureBlock(BlockKind::Heading, {{u"Heading level " + std::u16string(1, static_cast<char16_t>(u'0' + level)), 0, {}}});
        heading.level = level;
        blocks.push_back(heading);
    }
    // Depths run 0, 1, 2 and start over, so lists nest and return to the margin several times.
    for (int i = 0; i < 12; ++i) {
        Block item = FixtureBlock(BlockKind::ListItem, {{u"List item with some words to fill the line", 0, {}}});
        item.listDepth = i % 3;
        // Items 0 to 5 have no number (-1); items 6 to 11 get 10 to 15, so the numbers have two
        // digits.
        item.ordinal = i < 6 ? -1 : i + 4;
        // Only the last item is a task, with state 1; it also has a number, 15.
        item.task = i == 11 ? 1 : -1;
        blocks.push_back(item);
    }
    Block quote = FixtureBlock(BlockKind::Paragraph,
                               {{u"A quoted paragraph that is long enough to wrap over more than one line of the page, "
                                 u"so that its bar covers every line.",
                                 0, {}}});
    quote.quoteDepth = 2;
    blocks.push_back(quote);
    // Line feeds and a tab sit inside a single run, so the code block's lines must be found in its
    // text.
    blocks.push_back(FixtureBlock(BlockKind::CodeBlock, {{u"int main() {\n\treturn 0;  // tab\n}", Code, {}}}));
    // No spaces in the text, so it cannot wrap between words.
    blocks.push_back(FixtureBlock(
        BlockKind::Paragraph,
        {{u"https://example.com/a/very/long/link/that/cannot/fit/on/one/line/of/the/page/and/so/must/wrap/over/two",
          0, u"https://example.com/long"}}));
    Block rule;
    rule.kind = BlockKind::ThematicBreak;
    blocks.push_back(rule);
    Block anchor = FixtureBlock(BlockKind::Heading, {{u"A table", 0, {}}});
    anchor.level = 2;
    blocks.push_back(anchor);
    Block table;
    table.kind = BlockKind::Table;
    // One alignment per column; the rows below all have three cells to match.
    table.columnAligns = {ColumnAlign::Left, ColumnAlign::Center, ColumnAlign::Right};
    table.rows.push_back({{{u"Name", 0, {}}}, {{u"Kind", 0, {}}}, {{u"Amount", 0, {}}}});
    // Sixty rows under the first one make the table long enough to cross pages. Their letters
    // start over after Z: row 26 is "Row A" again and the last, row 59, is "Row H".
    for (int i = 0; i < 60; ++i)
        table.rows.push_back({{{u"Row " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)), 0, {}}},
                              {{u"centred cell text that wraps in its column", 0, {}}},
                              {{u"12.50", 0, {}}}});
    blocks.push_back(table);
    return blocks;
}

}  // namespace wendle::testing
