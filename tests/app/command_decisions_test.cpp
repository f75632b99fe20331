// The menu bar, the accelerator table, the routing of WM_COMMAND, the zoom
// steps, the Edit menu's states and the F6 order, as plain values.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "app/command_routing.h"
#include "app/command_table.h"
#include "app/focus_cycle.h"
#include "app/menu_model.h"
#include "app/menu_state.h"
#include "app/zoom.h"

namespace wendle {
namespace {

// The tests compare the program's command tables and decision functions with values written out by
// hand, without opening a window. Ascii and Dump flatten the nested menus into lines of text, so
// that a whole menu can be compared at once and a difference shows as a readable line. Command ids
// appear as plain numbers and are the link between the menus, the accelerators and the effects. An
// id that changes in the program therefore fails here and has to be changed in each of these
// lists.
std::string Ascii(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        if (c == u'\t') out += "\\t";
        else if (c == u'\u2026') out += "...";
        else out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

// One line per menu item: its depth in spaces, its text and its id; "-" for
// a separator. "..." stands for the ellipsis character.
void Dump(const std::vector<MenuItem>& items, const std::string& indent, std::vector<std::string>& lines) {
    for (const MenuItem& item : items) {
        // An empty text marks a separator. It is written as "-" at the depth of its neighbours and
        // has neither id nor children to follow.
        if (item.text.empty()) {
            lines.push_back(indent + "-");
            continue;
        }
        std::string line = indent + Ascii(item.text);
        // Id 0 means that the item runs no command, as with the heads of submenus, and is left
        // out: "&Export" stands without a number, "E&xit\\tAlt+F4" ends in 107.
        if (item.id != 0) line.append(" ").append(std::to_string(item.id));
        lines.push_back(line);
        // The children come directly after their parent, two spaces deeper. An item without
        // children adds nothing, which ends the recursion.
        Dump(item.items, indent + "  ", lines);
    }
}

TEST(CommandTable, MenuBarItemsTextsAndIds) {
    std::vector<std::string> lines;
    Dump(MenuBar(), "", lines);
    const std::vector<std::string> expected{
        "&File",
        "  &New\\tCtrl+N 101",
        "  &Open...\\tCtrl+O 102",
        "  -",
        "  &Save\\tCtrl+S 103",
        "  Save &As...\\tCtrl+Shift+S 104",
        "  &Export",
        "    &Microsoft Word... 105",
        "    &PDF... 106",
        "  -",
        "  E&xit\\tAlt+F4 107",
        "&Edit",
        "  &Undo\\tCtrl+Z 108",
        "  &Redo\\tCtrl+Y 109",
        "  -",
        "  Cu&t\\tCtrl+X 110",
        "  &Copy\\tCtrl+C 111",
        "  &Paste\\tCtrl+V 112",
        "  Select &All\\tCtrl+A 113",
        "  -",
        "  &Find...\\tCtrl+F 114",
        "  Find &Next\\tF3 115",
        "&View",
        "  &Reading View 116",
        "  &Edit Markdown 117",
        "  &Switch View\\tCtrl+E 118",
        "  -",
        "  Zoom &In\\tCtrl++ 119",
        "  Zoom &Out\\tCtrl+- 120",
        "  &Actual Size\\tCtrl+0 121",
        "F&ormat",
        "  Heading &1\\tCtrl+1 122",
        "  Heading &2\\tCtrl+2 123",
        "  Heading &3\\tCtrl+3 124",
        "  -",
        "  &Bold\\tCtrl+B 125",
        "  &Italic\\tCtrl+I 126",
        "  &Strikethrough 127",
        "  Inline &Code 128",
        "  Code Bloc&k 129",
        "  &Link\\tCtrl+K 130",
        "  -",
        "  B&ulleted List 131",
        "  &Numbered List 132",
        "  &Task List 133",
        "  &Block Quote 134",
        "&Help",
        "  &User Guide 139",
        "  -",
        "  &About Wendlesmarch Markdown 135",
    };
    EXPECT_EQ(lines, expected);

    std::vector<std::string> popup;
    Dump(ExportButtonMenu(), "", popup);
    // The button's popup has its own texts but shares ids 105 and 106 with the File menu's Export
    // submenu, so both lead to the same commands.
    EXPECT_EQ(popup, (std::vector<std::string>{"Microsoft Word (.docx)... 105", "PDF (.pdf)... 106"}));
}

// A copy of a table row that can be ordered and compared. The defaulted comparison goes through
// the members as declared: key first, then modifiers, then id.
struct Accelerator {
    std::uint16_t key;
    Modifiers modifiers;
    std::uint16_t id;
    friend auto operator<=>(const Accelerator&, const Accelerator&) = default;
};

// The keys the main window translates; Ctrl+Z, Ctrl+Y, Ctrl+X, Ctrl+C and
// Ctrl+V must reach the focused control and Alt+F4 the system, so they are
// not among them although the menus show them.
TEST(CommandTable, AcceleratorKeys) {
    using enum Modifiers;
    using namespace virtual_key;
    std::vector<Accelerator> expected{
        {'N', Ctrl, 101},      {'O', Ctrl, 102},      {'S', Ctrl, 103},      {'S', CtrlShift, 104},
        {'E', Ctrl, 118},      {'F', Ctrl, 114},      {F3, None, 115},       {F6, None, 138},
        {'A', Ctrl, 113},      {'B', Ctrl, 125},      {'I', Ctrl, 126},      {'K', Ctrl, 130},
        {'1', Ctrl, 122},      {'2', Ctrl, 123},      {'3', Ctrl, 124},      {OemPlus, Ctrl, 119},
        {OemPlus, CtrlShift, 119}, {Add, Ctrl, 119},  {OemMinus, Ctrl, 120}, {Subtract, Ctrl, 120},
        {'0', Ctrl, 121},
    };
    std::vector<Accelerator> table;
    for (const AcceleratorKey& key : AcceleratorKeys()) table.push_back({key.virtualKey, key.modifiers, key.id});
    // Both lists are sorted, so the order of the rows does not matter, while a missing, added or
    // changed row does.
    std::sort(expected.begin(), expected.end());
    std::sort(table.begin(), table.end());
    EXPECT_EQ(table, expected);
    // The first match wins in an accelerator table: no key may stand twice.
    EXPECT_EQ(std::adjacent_find(table.begin(), table.end(),
                                 [](const Accelerator& a, const Accelerator& b) {
                                     // The id is left out of the comparison on purpose of this
                                     // check: two rows with the same key and modifiers clash
                                     // whatever they run. Sorting has put such rows side by side,
                                     // where adjacent_find can see them.
                                     return a.key == b.key && a.modifiers == b.modifiers;
                                 }),
              table.end());
}

TEST(CommandTable, WhatEveryCommandDoes) {
    struct Case {
        std::uint16_t id;
        CommandEffect effect;
    };
    // The fence has a CR on both sides, so the backticks land on a line of their own even when the
    // selection starts or ends within a line.
    const std::u16string_view fence = u"\r```\r";
    const Case cases[]{
        {101, FileCommand::New},
        {102, FileCommand::Open},
        {103, FileCommand::Save},
        {104, FileCommand::SaveAs},
        {105, FileCommand::ExportWord},
        {106, FileCommand::ExportPdf},
        {107, FileCommand::Exit},
        {108, EditCommand::Undo},
        {109, EditCommand::Redo},
        {110, EditCommand::Cut},
        {111, EditCommand::Copy},
        {112, EditCommand::Paste},
        {113, EditCommand::SelectAll},
        {114, WindowCommand::Find},
        {115, WindowCommand::FindNext},
        {116, ViewChange::ShowReading},
        {117, ViewChange::ShowSource},
        {118, ViewChange::SwitchView},
        {119, ZoomChange{10}},
        {120, ZoomChange{-10}},
        {121, ZoomChange{0}},
        {122, LinePrefix{u"# ", LineRule::ReplaceHeading}},
        {123, LinePrefix{u"## ", LineRule::ReplaceHeading}},
        {124, LinePrefix{u"### ", LineRule::ReplaceHeading}},
        {125, WrapMarkers{u"**", u"**"}},
        {126, WrapMarkers{u"*", u"*"}},
        {127, WrapMarkers{u"~~", u"~~"}},
        {128, WrapMarkers{u"`", u"`"}},
        {129, WrapMarkers{fence, fence}},
        {130, WrapMarkers{u"[", u"](https://)", AfterWrap::SelectUrl}},
        {131, LinePrefix{u"- "}},
        {132, LinePrefix{u"", LineRule::Numbered}},
        {133, LinePrefix{u"- [ ] "}},
        {134, LinePrefix{u"> "}},
        {135, WindowCommand::About},
        {136, FileCommand::Open},  // the Open button
        {137, WindowCommand::ExportPopup},
        {138, WindowCommand::CycleFocus},
        {139, WindowCommand::UserGuide},
    };
    for (const Case& c : cases) {
        // The row is asserted before its effect is read, as an unknown id gives a null pointer.
        const CommandRow* row = FindCommand(c.id);
        ASSERT_NE(row, nullptr) << "id " << c.id;
        EXPECT_TRUE(row->effect == c.effect) << "id " << c.id;
    }
    // The loop above would not notice a row that no case names. Equal sizes, together with the
    // check for repeated ids, rule that out.
    EXPECT_EQ(CommandTable().size(), std::size(cases)) << "a row the cases do not name";
    std::set<std::uint16_t> ids;
    // insert reports false in second when the id is already in the set, so a repeated id is named
    // in the message.
    for (const CommandRow& row : CommandTable()) EXPECT_TRUE(ids.insert(row.id).second) << "id " << row.id << " twice";
    // 100 and 140 lie just outside the range 101 to 139. 0x10000 + 101 would become 101 if it were
    // cut to 16 bits, so the lookup has to compare the whole number.
    for (const std::uint32_t outside : {0u, 100u, 140u, 0x10000u + 101u}) {
        EXPECT_EQ(FindCommand(outside), nullptr) << outside;
    }
}

TEST(CommandRouting, OnlyEditorChangesTrackAndOnlyClicksRun) {
    struct Case {
        CommandSender sender;
        std::uint16_t code;
        CommandRoute route;
    };
    using enum CommandSender;
    // The code alone does not decide: the same change code is tracked from the editor and ignored
    // from another control. The sender alone does not either, as the editor's focus notification
    // is ignored.
    const Case cases[]{
        {NoControl, 0, CommandRoute::Execute},                   // menu item
        {NoControl, AcceleratorCode, CommandRoute::Execute},     // accelerator
        {OtherControl, ButtonClickedCode, CommandRoute::Execute},  // header button click
        {Editor, EditChangeCode, CommandRoute::ChangeTracking},
        {OtherControl, EditChangeCode, CommandRoute::Ignore},    // the Reading view's change
        {Editor, 0x0100, CommandRoute::Ignore},                  // EN_SETFOCUS from the editor
        {OtherControl, 6, CommandRoute::Ignore},                 // BN_SETFOCUS
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RouteCommand(c.sender, c.code), c.route)
            << "sender " << static_cast<int>(c.sender) << " code " << c.code;
    }
}

TEST(Zoom, StepsAndLimits) {
    struct Case {
        std::int32_t zoom;
        std::int32_t delta;
        std::int32_t after;
    };
    // Results are held between 60 and 200: 195 + 10 stops at 200 and 65 - 10 at 60. A delta of 0
    // means back to 100, not "no change". The last case would overflow a 32-bit sum and must still
    // give 200.
    const Case cases[]{
        {100, 10, 110}, {100, -10, 90}, {200, 10, 200}, {60, -10, 60}, {195, 10, 200},
        {65, -10, 60},  {150, 0, 100},  {60, 0, 100},  {100, 2'147'483'647, 200},
    };
    for (const Case& c : cases) EXPECT_EQ(ZoomAfter(c.zoom, c.delta), c.after) << c.zoom << " + " << c.delta;

    std::vector<std::int32_t> steps;
    std::int32_t zoom = DefaultZoom;
    // Each result is the start of the next step. From 100 the tenth step reaches 200, and the
    // eleventh shows that it stays there.
    for (int i = 0; i < 11; ++i) steps.push_back(zoom = ZoomAfter(zoom, ZoomStep));
    EXPECT_EQ(steps, (std::vector<std::int32_t>{110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 200}));

    // The ratio is in twentieths: 60 percent is 12/20 and 200 percent is 40/20.
    EXPECT_EQ(ViewZoomRatio(100), (ZoomRatio{20, 20}));
    EXPECT_EQ(ViewZoomRatio(60), (ZoomRatio{12, 20}));
    EXPECT_EQ(ViewZoomRatio(200), (ZoomRatio{40, 20}));
}

TEST(EditMenu, StatesFollowTheViewSelectionAndClipboard) {
    struct Case {
        EditMenuInputs in;
        MenuItemStates states;
    };
    using namespace command;
    // Members that are not named keep their defaults, so an item missing from the expected states
    // must be grayed. In the first two cases Undo, Redo and the clipboard are available and still
    // have no effect, because the Reading view is shown.
    const Case cases[]{
        // Reading view: only Copy, and only with a selection.
        {{.canUndo = true, .canRedo = true, .selectionEmpty = false, .clipboardHasText = true},
         {.copy = true, .checkedView = ReadingView}},
        {{.canUndo = true, .canRedo = true, .selectionEmpty = true, .clipboardHasText = true},
         {.checkedView = ReadingView}},
        // Editor with everything available.
        {{.sourceMode = true, .canUndo = true, .canRedo = true, .selectionEmpty = false, .clipboardHasText = true},
         {.undo = true, .redo = true, .cut = true, .copy = true, .paste = true, .checkedView = EditMarkdown}},
        // Editor with an empty selection: Cut and Copy grayed.
        {{.sourceMode = true, .selectionEmpty = true}, {.checkedView = EditMarkdown}},
        {{.sourceMode = true, .canUndo = true, .selectionEmpty = true, .clipboardHasText = true},
         {.undo = true, .paste = true, .checkedView = EditMarkdown}},
    };
    for (const Case& c : cases) {
        const MenuItemStates got = MenuStatesFor(c.in);
        // The states are compared as a whole, so an item enabled by mistake fails the case as much
        // as a missing one.
        EXPECT_EQ(got, c.states) << "source " << c.in.sourceMode << " undo " << c.in.canUndo << " redo "
                                 << c.in.canRedo << " empty " << c.in.selectionEmpty << " clip "
                                 << c.in.clipboardHasText;
    }
}

TEST(FocusCycle, OpenExportDocumentOpen) {
    EXPECT_EQ(NextFocusStop(FocusStop::OpenButton), FocusStop::ExportButton);
    EXPECT_EQ(NextFocusStop(FocusStop::ExportButton), FocusStop::Document);
    EXPECT_EQ(NextFocusStop(FocusStop::Document), FocusStop::OpenButton);
    // With the focus on none of the three stops, F6 enters the round at its beginning instead of
    // doing nothing.
    EXPECT_EQ(NextFocusStop(FocusStop::Elsewhere), FocusStop::OpenButton);
}

}  // namespace
}  // namespace wendle
