// Run texts share buffers: what one text holds never changes when another
// grows, whether it grew in place or had to move.
#include "markdown/run_text.h"

#include <gtest/gtest.h>

#include <string>

#include "markdown/inline_parser.h"
#include "markdown/link_references.h"

namespace wendle {
namespace {

TEST(RunText, CopiesKeepWhatTheyHeldWhenTheOriginalGrows) {
    RunText text(u"ab");
    const RunText copy = text;
    text.append(u"cd");  // the buffer is full: moves
    text.append(u"ef");  // now in place
    RunText second = text;
    second.append(u"!");  // in place, after text's end
    text.append(u"gh");   // text no longer ends the buffer: moves
    EXPECT_EQ(copy, u"ab");
    EXPECT_EQ(text, u"abcdefgh");
    EXPECT_EQ(second, u"abcdef!");
    EXPECT_TRUE(RunText().empty());
    EXPECT_EQ(RunText(u""), RunText());
}

TEST(TextArena, TextsWrittenOneAfterAnotherStayApart) {
    TextArena arena;
    RunText first = arena.Add(u"one");
    RunText second = arena.Add(u"two");
    arena.Extend(second, u" more");  // at the arena's end: in place
    arena.Extend(first, u" too");    // not at the end: moves
    std::u16string longText(5000, u'x');
    RunText third = arena.Add(longText);  // longer than a buffer
    arena.Extend(third, u"y");
    EXPECT_EQ(first, u"one too");
    EXPECT_EQ(second, u"two more");
    EXPECT_EQ(third, longText + u"y");
}

// A document's runs, parsed into one arena, are the runs parsed alone.
TEST(TextArena, ParsingIntoAnArenaGivesTheSameRuns) {
    const LinkReferences references;
    const std::u16string text = u"plain *em **both** em* `code` [link **bold**](u) &amp; end";
    InlineRuns alone;
    ParseInlines(alone, text, references);
    TextArena arena;
    InlineRuns before;
    ParseInlines(before, u"*another block*", references, arena);
    InlineRuns shared;
    ParseInlines(shared, text, references, arena);
    EXPECT_EQ(shared, alone);
    EXPECT_EQ(before[0].text, u"another block");
}

}  // namespace
}  // namespace wendle
