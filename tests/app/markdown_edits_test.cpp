/*
 * Runs Format commands on text and a selection, and compares both the resulting text and the
 * resulting selection. EditFor turns a command id into a wrap or a prefix edit through the command
 * table, and Applied splices that edit into the text as an edit control would. Offsets count
 * UTF-16 units, and a lone CR separates lines. A second test fixes where a wrap's start stops
 * being valid.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <variant>

#include "app/command_ids.h"
#include "app/command_table.h"
#include "app/markdown_edits.h"

namespace wendle {
namespace {

// Makes text printable for failure messages. A CR shows as \r instead of moving the terminal's
// cursor, and a unit beyond ASCII shows its value in decimal, so u'\x00E9' gives <U+233>.
// Surrogate halves appear as two separate units.
std::string Shown(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        if (c == u'\r') out += "\\r";
        else if (c < 0x80) out += static_cast<char>(c);
        else out += "<U+" + std::to_string(static_cast<unsigned>(c)) + ">";
    }
    return out;
}

// The edit a Format command makes, with the markers or prefix of its row in
// the command table.
TextEdit EditFor(std::uint16_t id, std::u16string_view text, TextSelection selection) {
    const CommandEffect& effect = FindCommand(id)->effect;
    if (const auto* markers = std::get_if<WrapMarkers>(&effect)) return WrapSelectionEdit(text, selection, *markers);
    // std::get throws std::bad_variant_access for a command whose effect is neither markers nor a
    // prefix, so only Format commands may be passed in.
    return PrefixLinesEdit(text, selection, std::get<LinePrefix>(effect));
}

// What the control holds after the edit: the range replaced.
std::u16string Applied(std::u16string_view text, const TextEdit& edit) {
    // The first substr cuts a start past the end down to the text, but the second throws
    // std::out_of_range when the range ends past it, so an edit reaching outside the text cannot
    // pass unnoticed.
    std::u16string result(text.substr(0, edit.range.start));
    result += edit.replacement;
    result += text.substr(edit.range.end);
    return result;
}

// The offsets in selection refer to text, those in after to expected.
struct Case {
    const char* what;
    std::uint16_t id;
    std::u16string_view text;
    TextSelection selection;
    std::u16string_view expected;
    TextSelection after;
};

TEST(MarkdownEdits, CommandsOnTextAndSelection) {
    // Wraps keep the selected words selected: two asterisks move {4, 6} to {6, 8}. Prefix commands
    // put a caret at the end of its line, while a range grows to whole lines without the last CR:
    // two task lines of 8 units and the CR between them give {0, 17}.
    const Case cases[]{
        {"bold, no selection: caret between the pairs", command::Bold, u"ab", {1, 1}, u"a****b", {3, 3}},
        {"bold keeps the word selected", command::Bold, u"say hi", {4, 6}, u"say **hi**", {6, 8}},
        {"italic", command::Italic, u"x", {0, 1}, u"*x*", {1, 2}},
        {"strikethrough", command::Strikethrough, u"x", {0, 1}, u"~~x~~", {2, 3}},
        {"inline code", command::InlineCode, u"x", {0, 1}, u"`x`", {1, 2}},
        {"code block fences stand on their own lines", command::CodeBlock, u"axb", {1, 2},
         u"a\r```\rx\r```\rb", {6, 7}},
        {"link on a word selects https://", command::Link, u"see w", {4, 5}, u"see [w](https://)", {8, 16}},
        {"link on nothing", command::Link, u"", {0, 0}, u"[](https://)", {3, 11}},
        {"a selection past the end takes what is there", command::Bold, u"ab", {1, 9}, u"a**b**", {3, 4}},
        {"heading 3 over one, an empty line and a heading", command::Heading3, u"one\r\r# two", {0, 10},
         u"### one\r### \r### two", {0, 20}},
        {"heading 2 replaces a level-1 marker, caret after the line", command::Heading2, u"# t", {3, 3},
         u"## t", {4, 4}},
        {"heading 1 on a heading 1 line changes nothing", command::Heading1, u"# t", {0, 0}, u"# t", {3, 3}},
        {"seven hashes are text", command::Heading1, u"####### x", {0, 0}, u"# ####### x", {11, 11}},
        {"a hash and a letter is text", command::Heading1, u"#x", {1, 1}, u"# #x", {4, 4}},
        {"a line of hashes only is text", command::Heading1, u"###", {0, 0}, u"# ###", {5, 5}},
        {"numbered list counts the lines", command::NumberedList, u"a\rb\rc", {0, 5}, u"1. a\r2. b\r3. c", {0, 14}},
        {"numbered list on an empty document", command::NumberedList, u"", {0, 0}, u"1. ", {3, 3}},
        {"a selection ending after a CR leaves the next line", command::BulletedList, u"one\rtwo", {0, 4},
         u"- one\rtwo", {0, 5}},
        {"the caret's line only, in the middle", command::BlockQuote, u"a\rbc\rd", {3, 3}, u"a\r> bc\rd", {6, 6}},
        {"lines touched by a partial selection", command::TaskList, u"ab\rcd\ref", {1, 4},
         u"- [ ] ab\r- [ ] cd\ref", {0, 17}},
        {"the bullet does not toggle", command::BulletedList, u"- a", {0, 0}, u"- - a", {5, 5}},
        {"caret on an empty last line", command::BulletedList, u"a\r", {2, 2}, u"a\r- ", {4, 4}},
        {"a selection starting past the end prefixes the last line", command::BlockQuote, u"ab", {7, 7}, u"> ab",
         {4, 4}},
    };
    for (const Case& c : cases) {
        const TextEdit edit = EditFor(c.id, c.text, c.selection);
        const std::u16string result = Applied(c.text, edit);
        EXPECT_EQ(result, c.expected) << c.what << ": got " << Shown(result);
        EXPECT_EQ(edit.after, c.after) << c.what << ": selection " << edit.after.start << "-" << edit.after.end;
        // Checked apart from the table, so that a row with a wrong expected selection cannot
        // approve one that reaches past the new text.
        EXPECT_LE(edit.after.end, result.size()) << c.what;
    }
}

TEST(MarkdownEdits, WrapStartingBeyondTheTextIsAnError) {
    // Only the start is strict: a caret at 2, right after "ab", is valid and 3 is not. An end past
    // the text is cut back, as the {1, 9} row above shows.
    EXPECT_THROW(EditFor(command::Bold, u"ab", {3, 3}), std::out_of_range);
    EXPECT_NO_THROW(EditFor(command::Bold, u"ab", {2, 2}));
}

}  // namespace
}  // namespace wendle
