// The Rich Text goes into a real rich-edit control and its text comes back.
#include "reading/rtf_view_win32.h"

#include <richedit.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "reading/reading_rtf.h"
#include "tests/support/test_files.h"

namespace wendle {
namespace {

// Owns a rich-edit window that is never shown, since it is created without WS_VISIBLE, together
// with the library that provides its window class. When loading or creation fails, get() returns
// null instead of the constructor throwing, and the fixture turns that into a test failure.
class RichEditView {
public:
    RichEditView() {
        // Loading msftedit.dll registers the RICHEDIT50W class, so this has to come before
        // CreateWindowExW.
        library_ = LoadLibraryW(L"msftedit.dll");
        if (library_ == nullptr) return;
        window_ = CreateWindowExW(0, L"RICHEDIT50W", L"",
                                  WS_POPUP | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 0, 800,
                                  600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        // The default limit of 32,767 characters also cuts streamed text.
        if (window_ != nullptr) SendMessageW(window_, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    }
    ~RichEditView() {
        // The window goes first, because its window procedure lives in the library that is freed
        // next.
        if (window_ != nullptr) DestroyWindow(window_);
        if (library_ != nullptr) FreeLibrary(library_);
    }
    // A copy would destroy the same window and free the library a second time.
    RichEditView(const RichEditView&) = delete;
    RichEditView& operator=(const RichEditView&) = delete;

    HWND get() const { return window_; }

    // The whole text as UTF-16, each paragraph ended by CR.
    std::u16string Text() const {
        // Counts UTF-16 units (code page 1200) without GTL_USECRLF, so a paragraph end counts as
        // one CR, just as GT_DEFAULT returns it below.
        GETTEXTLENGTHEX length{GTL_NUMCHARS | GTL_PRECISE, 1200};
        const auto count = SendMessageW(window_, EM_GETTEXTLENGTHEX,
                                        reinterpret_cast<WPARAM>(&length), 0);
        // One unit more than the count, for the terminating null that EM_GETTEXTEX writes. A text
        // of 3 units gets a buffer of 4, so cb is 8 bytes.
        std::u16string text(static_cast<std::size_t>(count) + 1, u'\0');
        GETTEXTEX get{};
        get.cb = static_cast<DWORD>(text.size() * sizeof(char16_t));
        get.flags = GT_DEFAULT;
        get.codepage = 1200;
        const auto copied = SendMessageW(window_, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                                         reinterpret_cast<LPARAM>(text.data()));
        // The returned count leaves out the terminating null, so this cuts the spare unit off
        // again.
        text.resize(static_cast<std::size_t>(copied));
        return text;
    }

private:
    HMODULE library_ = nullptr;
    HWND window_ = nullptr;
};

// Builds content of exactly one run, which serves both as a block's inlines and as a table cell.
// Style 0 is plain text, and an empty link means none.
InlineRuns Runs(std::u16string text, std::uint32_t style = 0, std::u16string link = {}) {
    return {InlineRun{std::move(text), style, std::move(link)}};
}

Block Make(BlockKind kind, InlineRuns runs) {
    Block block;
    block.kind = kind;
    block.inlines = std::move(runs);
    // Only headings get a level here; list, quote and task fields keep their defaults until a test
    // sets them.
    if (kind == BlockKind::Heading) block.level = 2;
    return block;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own control. Several
// Show calls within one test share that control.
class RtfView : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so the tests can use the window without
    // checking it for null.
    void SetUp() override { ASSERT_NE(view_.get(), nullptr) << "no RICHEDIT50W control"; }
    // Takes the blocks through the whole path: Rich Text is built, streamed into the control and
    // read back as UTF-16. A failed stream is recorded without stopping, so the comparison in the
    // caller still reports what the control holds.
    std::u16string Show(const Document& blocks) {
        const std::string rtf = BuildReadingRtf(blocks);
        EXPECT_TRUE(StreamRtfIntoView(view_.get(), rtf));
        return view_.Text();
    }
    RichEditView view_;
};

TEST_F(RtfView, ShowsTheTextOfEveryKindOfBlock) {
    Block styled;
    // Braces and the backslash are syntax in Rich Text, so they come back only if they were
    // escaped. The line feed that opens the last run is a break within the paragraph, not a new
    // paragraph.
    styled.inlines = {InlineRun{u"Bold", Bold, {}}, InlineRun{u" and ", 0, {}},
                      InlineRun{u"code {x}\\", Code, {}}, InlineRun{u"\nnext line", Italic, {}}};
    Block bullet = Make(BlockKind::ListItem, Runs(u"item"));
    Block numbered = Make(BlockKind::ListItem, Runs(u"second"));
    // The ordinal makes the marker "2." where the item before it shows a bullet; the nesting depth
    // adds no characters to the text.
    numbered.ordinal = 2;
    numbered.listDepth = 1;
    Block task = Make(BlockKind::ListItem, Runs(u"done"));
    task.task = 1;
    Block quoted = Make(BlockKind::Paragraph, Runs(u"quoted"));
    // Quote depth leaves no trace in the text either, so the expected line is just "quoted".
    quoted.quoteDepth = 2;
    Block code = Make(BlockKind::CodeBlock, Runs(u"int a;\n\treturn;", Code));
    const Document blocks{Make(BlockKind::Heading, Runs(u"Title")), styled, bullet, numbered, task,
                          quoted, Make(BlockKind::ThematicBreak, {}), code};
    // A list marker is followed by a tab and a space, the thematic break reads back as a paragraph
    // holding one space, and no CR follows the last paragraph.
    std::u16string expected =
        u"Title\rBold and code {x}\\\vnext line\r"
        u"\u2022\t item\r2.\t second\r\u2611\t done\rquoted\r \r"
        u"int a;\v\treturn;";
    // The control shows a line break inside a paragraph as U+000B; Wine's
    // reads it back as a space.
    if (testing::RunningUnderWine()) std::replace(expected.begin(), expected.end(), u'\v', u' ');
    EXPECT_EQ(Show(blocks), expected);
}

TEST_F(RtfView, ShowsNonAsciiTextAsWritten) {
    // U+1F600 takes two UTF-16 units, and both must survive in order. U+FFFD is part of the input,
    // so finding it in the result is no sign of a failed conversion.
    const std::u16string text = u"caf\u00E9 \u2014 \u65E5\u672C \U0001F600 \uFFFD";
    EXPECT_EQ(Show({Make(BlockKind::Paragraph, Runs(text))}), text);
}

TEST_F(RtfView, ReplacesTheWholeContentEachTime) {
    // Two paragraphs go in first, so anything left over would show up behind the single shorter
    // one. An empty document has to clear the control as well.
    Show({Make(BlockKind::Paragraph, Runs(u"first")), Make(BlockKind::Paragraph, Runs(u"more"))});
    EXPECT_EQ(Show({Make(BlockKind::Paragraph, Runs(u"second"))}), u"second");
    EXPECT_EQ(Show({}), u"");
}

TEST_F(RtfView, StreamsALongDocumentThroughManyReads) {
    Document blocks;
    std::u16string expected;
    // The paragraphs and the CRs between them come to 86,889 units, well above the control's
    // default limit, so this test also depends on the EM_EXLIMITTEXT message in the constructor.
    for (int i = 0; i < 4000; ++i) {
        std::u16string text = u"paragraph number ";
        for (const char digit : std::to_string(i)) text += static_cast<char16_t>(digit);
        // The CR goes before every paragraph but the first, because the text read back has none at
        // its end.
        if (i > 0) expected += u'\r';
        expected += text;
        // The text is moved away here, so it must already have been appended to expected.
        blocks.push_back(Make(BlockKind::Paragraph, Runs(std::move(text))));
    }
    EXPECT_EQ(Show(blocks), expected);
}

TEST_F(RtfView, ShowsTableCellsInOrder) {
    Block table;
    table.kind = BlockKind::Table;
    table.columnAligns = {ColumnAlign::Left, ColumnAlign::Right};
    table.rows = {{Runs(u"Name"), Runs(u"Size")}, {Runs(u"a.md"), Runs(u"12")}};
    // The separators the control puts between cells and rows are left open; only the cell texts
    // and their order are checked.
    const std::u16string text = Show({table, Make(BlockKind::Paragraph, Runs(u"after"))});
    std::size_t at = 0;
    for (const std::u16string_view cell : {u"Name", u"Size", u"a.md", u"12", u"after"}) {
        const std::size_t found = text.find(cell, at);
        ASSERT_NE(found, std::u16string::npos) << "cell missing or out of order";
        // The next search starts behind this match, so a cell that appears only earlier in the
        // text counts as missing.
        at = found + cell.size();
    }
}

// A heading sets bold for its whole paragraph; a table right after it must
// not carry that into its body cells (only the header row is bold).
TEST_F(RtfView, TableAfterAHeadingHasPlainBodyCells) {
    Block table;
    table.kind = BlockKind::Table;
    table.columnAligns = {ColumnAlign::Left};
    table.rows = {{Runs(u"Name")}, {Runs(u"a.md")}};
    const std::u16string text = Show({Make(BlockKind::Heading, Runs(u"Files")), table});
    // Selects the first occurrence of the cell's text and asks for its character format. The index
    // found in the text is used as a position in the control, which relies on Text() returning one
    // unit per position.
    const auto boldAt = [&](std::u16string_view cell) {
        const std::size_t found = text.find(cell);
        // An ASSERT would not compile here, since it returns without a value and the lambda
        // returns bool.
        EXPECT_NE(found, std::u16string::npos);
        CHARRANGE range{static_cast<LONG>(found), static_cast<LONG>(found + cell.size())};
        SendMessageW(view_.get(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        CHARFORMAT2W format{};
        // The control tells the format structures apart by this size, so it must be set before the
        // message is sent.
        format.cbSize = sizeof format;
        SendMessageW(view_.get(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        // The control clears CFM_BOLD in the mask when the selection mixes bold and plain text, so
        // a mixed cell counts as not bold.
        return (format.dwMask & CFM_BOLD) != 0 && (format.dwEffects & CFE_BOLD) != 0;
    };
    EXPECT_TRUE(boldAt(u"Name")) << "the header row";
    EXPECT_FALSE(boldAt(u"a.md")) << "a body cell";
}

// The control shows the field result as the link's text. Wine's control
// drops field results, so there only the text around the link is checked.
TEST_F(RtfView, ShowsLinkTextInPlace) {
    Block paragraph;
    // The first target holds double quotes, and the second link is a relative path on a run that
    // also has a style.
    paragraph.inlines = {InlineRun{u"see ", 0, {}}, InlineRun{u"the site", 0, u"https://example.com/a?b=\"c\""},
                         InlineRun{u" or ", 0, {}}, InlineRun{u"notes", Code, u"docs/notes.md"},
                         InlineRun{u" now", 0, {}}};
    const std::u16string text = Show({paragraph});
    // Only this exact text, with both link texts gone and their surrounding spaces kept, passes as
    // the known gap. Any other result under Wine still faces the full comparison.
    if (testing::RunningUnderWine() && text == u"see  or  now") {
        RecordProperty("wine_gap", "HYPERLINK field results dropped");
        return;
    }
    EXPECT_EQ(text, u"see the site or notes now");
}

}  // namespace
}  // namespace wendle
