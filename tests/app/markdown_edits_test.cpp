/*
 * Runs the Markdown formatting commands as plain text edits, with no window involved. A table row
 * supplies a command, a text and a selection; EditFor picks the edit builder and its arguments,
 * Applied splices the resulting replacement into the text, and the test compares both the new text
 * and the new selection. Lines are separated by a lone CR throughout, and offsets count UTF-16
 * units. A separate test pins down which wrap positions are rejected with an exception.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/markdown_edits.h"

namespace wendle {
namespace {

// Makes a result readable in a failure message: a CR shows as a visible \r, and a unit beyond
// ASCII shows as its decimal value, so u'\x00E9' prints as <U+233>. A surrogate pair prints as two
// such entries.
std::string Shown(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        if (c == u'\r') out += "\\r";
        else if (c < 0x80) out += static_cast<char>(c);
        else out += "<U+" + std::to_string(static_cast<unsigned>(c)) + ">";
    }
    return out;
}

enum class Command { Heading1, Heading2, Heading3, Bold, Italic, Strike, Code, CodeBlock, Link, Bullet, Numbered, Task, Quote };

// The first flag of PrefixLinesEdit is set for headings, whose cases expect an existing heading
// marker to be replaced; the second is set for numbered lists, which pass an empty prefix because
// the number differs from line to line. The last flag of WrapSelectionEdit is set for links, where
// the selection must land on the address instead of the wrapped word.
TextEdit EditFor(Command command, std::u16string_view text, TextSelection selection) {
    switch (command) {
    case Command::Heading1: return PrefixLinesEdit(text, selection, Heading1Prefix, true, false);
    case Command::Heading2: return PrefixLinesEdit(text, selection, Heading2Prefix, true, false);
    case Command::Heading3: return PrefixLinesEdit(text, selection, Heading3Prefix, true, false);
    case Command::Bold: return WrapSelectionEdit(text, selection, BoldMarker, BoldMarker, false);
    case Command::Italic: return WrapSelectionEdit(text, selection, ItalicMarker, ItalicMarker, false);
    case Command::Strike: return WrapSelectionEdit(text, selection, StrikeMarker, StrikeMarker, false);
    case Command::Code: return WrapSelectionEdit(text, selection, InlineCodeMarker, InlineCodeMarker, false);
    case Command::CodeBlock: return WrapSelectionEdit(text, selection, CodeFenceMarker, CodeFenceMarker, false);
    case Command::Link: return WrapSelectionEdit(text, selection, LinkBefore, LinkAfter, true);
    case Command::Bullet: return PrefixLinesEdit(text, selection, BulletPrefix, false, false);
    case Command::Numbered: return PrefixLinesEdit(text, selection, u"", false, true);
    case Command::Task: return PrefixLinesEdit(text, selection, TaskPrefix, false, false);
    case Command::Quote: return PrefixLinesEdit(text, selection, QuotePrefix, false, false);
    }
    // Reached only by a value outside the enum, since every enumerator returns from the switch.
    return {};
}

// What the control holds after the edit: the range replaced.
std::u16string Applied(std::u16string_view text, const TextEdit& edit) {
    // The range is half-open and refers to the text before the edit. Replacing {1, 1} of "ab" with
    // "****" gives "a****b". A range that starts or ends beyond the text makes substr throw, so a
    // malformed edit fails the test.
    std::u16string result(text.substr(0, edit.range.start));
    result += edit.replacement;
    result += text.substr(edit.range.end);
    return result;
}

// The two selections use different coordinates: selection counts in the original text, after
// counts in the edited one.
struct Case {
    const char* what;
    Command command;
    std::u16string_view text;
    TextSelection selection;
    std::u16string_view expected;
    TextSelection after;
};

TEST(MarkdownEdits, CommandsOnTextAndSelection) {
    // Shifts can be checked by counting. In "say hi" the selection {4, 6} moves by the two
    // asterisks to {6, 8}. In "axb" the opening fence adds CR, three backticks and CR before x,
    // five units, so {1, 2} becomes {6, 7}. In the bullet case {0, 4} ends exactly where "two"
    // begins, so that line stays untouched.
    const Case cases[]{
        {"bold, no selection: caret between the pairs", Command::Bold, u"ab", {1, 1}, u"a****b", {3, 3}},
        {"bold keeps the word selected", Command::Bold, u"say hi", {4, 6}, u"say **hi**", {6, 8}},
        {"italic", Command::Italic, u"x", {0, 1}, u"*x*", {1, 2}},
        {"strikethrough", Command::Strike, u"x", {0, 1}, u"~~x~~", {2, 3}},
        {"inline code", Command::Code, u"x", {0, 1}, u"`x`", {1, 2}},
        {"code block fences stand on their own lines", Command::CodeBlock, u"axb", {1, 2},
         u"a\r```\rx\r```\rb", {6, 7}},
        {"link on a word selects https://", Command::Link, u"see w", {4, 5}, u"see [w](https://)", {8, 16}},
        {"link on nothing", Command::Link, u"", {0, 0}, u"[](https://)", {3, 11}},
        {"a selection past the end takes what is there", Command::Bold, u"ab", {1, 9}, u"a**b**", {3, 4}},
        {"heading 3 over one, an empty line and a heading", Command::Heading3, u"one\r\r# two", {0, 10},
         u"### one\r### \r### two", {0, 20}},
        {"heading 2 replaces a level-1 marker, caret after the line", Command::Heading2, u"# t", {3, 3},
         u"## t", {4, 4}},
        {"heading 1 on a heading 1 line changes nothing", Command::Heading1, u"# t", {0, 0}, u"# t", {3, 3}},
        {"seven hashes are text", Command::Heading1, u"####### x", {0, 0}, u"# ####### x", {11, 11}},
        {"a hash and a letter is text", Command::Heading1, u"#x", {1, 1}, u"# #x", {4, 4}},
        {"a line of hashes only is text", Command::Heading1, u"###", {0, 0}, u"# ###", {5, 5}},
        {"numbered list counts the lines", Command::Numbered, u"a\rb\rc", {0, 5}, u"1. a\r2. b\r3. c", {0, 14}},
        {"numbered list on an empty document", Command::Numbered, u"", {0, 0}, u"1. ", {3, 3}},
        {"a selection ending after a CR leaves the next line", Command::Bullet, u"one\rtwo", {0, 4},
         u"- one\rtwo", {0, 5}},
        {"the caret's line only, in the middle", Command::Quote, u"a\rbc\rd", {3, 3}, u"a\r> bc\rd", {6, 6}},
        {"lines touched by a partial selection", Command::Task, u"ab\rcd\ref", {1, 4},
         u"- [ ] ab\r- [ ] cd\ref", {0, 17}},
        {"the bullet does not toggle", Command::Bullet, u"- a", {0, 0}, u"- - a", {5, 5}},
        {"caret on an empty last line", Command::Bullet, u"a\r", {2, 2}, u"a\r- ", {4, 4}},
        {"a selection starting past the end prefixes the last line", Command::Quote, u"ab", {7, 7}, u"> ab",
         {4, 4}},
    };
    for (const Case& c : cases) {
        const TextEdit edit = EditFor(c.command, c.text, c.selection);
        const std::u16string result = Applied(c.text, edit);
        EXPECT_EQ(result, c.expected) << c.what << ": got " << Shown(result);
        EXPECT_EQ(edit.after, c.after) << c.what << ": selection " << edit.after.start << "-" << edit.after.end;
        // Checked apart from the expected value, so that a wrong number in the table cannot let a
        // selection beyond the end of the text pass.
        EXPECT_LE(edit.after.end, result.size()) << c.what;
    }
}

// Offset 2 is the end of "ab" and a valid caret; offset 3 lies past it. The start is strict here,
// whereas the table shows an end past the text being cut back, and line prefixing accepting even a
// start past the end.
TEST(MarkdownEdits, WrapStartingBeyondTheTextIsAnError) {
    EXPECT_THROW(WrapSelectionEdit(u"ab", {3, 3}, BoldMarker, BoldMarker, false), std::out_of_range);
    EXPECT_NO_THROW(WrapSelectionEdit(u"ab", {2, 2}, BoldMarker, BoldMarker, false));
}

}  // namespace
}  // namespace wendle
