// The menu bar, the accelerator table, the routing of WM_COMMAND, the zoom
// steps, the Edit menu's states and the F6 order, as plain values.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "app/command_routing.h"
#include "app/focus_cycle.h"
#include "app/menu_model.h"
#include "app/menu_state.h"
#include "app/zoom.h"

namespace wendle {
namespace {

// Replaces each UTF-16 unit from 0x80 up with one question mark, so menu texts can be printed in
// failure messages and compared as narrow strings. A surrogate pair becomes two marks.
std::string Ascii(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Flattens the menu tree depth first, in menu order. An entry with children contributes its
// children but not itself, and a childless entry with id 0 is dropped, so callers see just the
// entries that carry a command.
std::vector<MenuEntry> AllCommands() {
    std::vector<MenuEntry> commands;
    // A lambda cannot name itself, so it receives itself as the first argument in order to
    // recurse.
    const auto walk = [&](auto&& self, std::span<const MenuEntry> items) -> void {
        for (const MenuEntry& item : items) {
            if (!item.items.empty()) self(self, item.items);
            else if (item.id != 0) commands.push_back(item);
        }
    };
    for (const MenuDefinition& menu : MenuBarDefinition()) walk(walk, menu.items);
    return commands;
}

struct Shortcut {
    std::uint16_t key;
    bool control;
    bool shift;
    // Compares key, then control, then shift. This is the order std::map needs, and it keeps
    // Ctrl+S and Ctrl+Shift+S apart as two separate keys.
    friend auto operator<=>(const Shortcut&, const Shortcut&) = default;
};

// "Ctrl+Shift+S", "F3", "Ctrl++", "Ctrl+-" as the key that produces it.
std::optional<Shortcut> ParseShortcut(std::u16string_view text) {
    Shortcut shortcut{0, false, false};
    // Removes the prefix from the local view when it matches and leaves the text alone otherwise,
    // which makes each modifier optional.
    const auto take = [&](std::u16string_view prefix) {
        if (text.substr(0, prefix.size()) != prefix) return false;
        text.remove_prefix(prefix.size());
        return true;
    };
    // Control must be taken before Shift, because each prefix is tried once and only at the front.
    // "Ctrl+Shift+S" becomes S with both flags set, while "Shift+Ctrl+S" would leave "Ctrl+S" and
    // give no result.
    shortcut.control = take(u"Ctrl+");
    shortcut.shift = take(u"Shift+");
    // Plus and minus are tested before the single-character branch, which would otherwise store
    // their character codes instead of the virtual keys. "Ctrl++" arrives here as "+". Capital
    // letters and digits need no mapping, since their virtual-key codes equal their character
    // codes.
    if (text == u"+") shortcut.key = virtual_key::OemPlus;
    else if (text == u"-") shortcut.key = virtual_key::OemMinus;
    else if (text == u"F3") shortcut.key = virtual_key::F3;
    else if (text.size() == 1) shortcut.key = text[0];
    else return std::nullopt;
    return shortcut;
}

// Checks ids in both directions: each menu command must lie in the command range and occur once,
// and each id in the range must have a menu item unless it is listed as an exception. A new id
// without an item therefore fails here.
TEST(MenuBar, FiveMenusWithUniqueIdsInRange) {
    std::vector<std::string> titles;
    for (const MenuDefinition& menu : MenuBarDefinition()) titles.push_back(Ascii(menu.title));
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&View", "F&ormat", "&Help"}));

    std::set<std::uint16_t> ids;
    for (const MenuEntry& item : AllCommands()) {
        EXPECT_TRUE(command::IsCommand(item.id)) << Ascii(item.text);
        EXPECT_TRUE(ids.insert(item.id).second) << "id " << item.id << " twice";
        EXPECT_NE(item.text.find(u'&'), std::u16string_view::npos) << Ascii(item.text) << " has no mnemonic";
    }
    // Every id has a menu item except the two buttons and F6.
    for (std::uint16_t id = command::First; id <= command::Last; ++id) {
        const bool withoutItem = id == command::OpenButton || id == command::ExportButton || id == command::CycleFocus;
        EXPECT_EQ(ids.count(id) == 0, withoutItem) << "id " << id;
    }
    // The dialogs' items end in a real ellipsis, not three dots.
    for (const MenuEntry& item : AllCommands()) {
        EXPECT_EQ(item.text.find(u"..."), std::u16string_view::npos) << Ascii(item.text);
    }
}

// The shortcut a menu item shows must be the key that runs it: either an
// accelerator with the same command, or a key the rich-edit control or the
// system handles itself.
TEST(MenuBar, ShownShortcutsAgreeWithTheAcceleratorTable) {
    // Keyed by the full combination, so a second accelerator on the same key and modifiers fails
    // to insert and is reported below.
    std::map<Shortcut, std::uint16_t> table;
    for (const AcceleratorKey& key : AcceleratorKeys()) {
        EXPECT_TRUE(table.emplace(Shortcut{key.virtualKey, key.control, key.shift}, key.id).second)
            << "key " << key.virtualKey << " twice";
    }
    EXPECT_EQ(AcceleratorKeys().size(), 21u);
    const std::set<std::string> handledByControl{"Ctrl+Z", "Ctrl+Y", "Ctrl+X", "Ctrl+C", "Ctrl+V", "Alt+F4"};

    std::size_t shownKeys = 0;
    for (const MenuEntry& item : AllCommands()) {
        // The shortcut is whatever follows the tab in the item's text. An item without a tab shows
        // none and is skipped; if it has an accelerator after all, the count at the end of the
        // test exposes it.
        const auto tab = item.text.find(u'\t');
        if (tab == std::u16string_view::npos) continue;
        const std::u16string_view shown = item.text.substr(tab + 1);
        if (handledByControl.count(Ascii(shown)) != 0) {
            EXPECT_EQ(table.count(*ParseShortcut(shown)), 0u) << Ascii(shown) << " must reach the control";
            continue;
        }
        const std::optional<Shortcut> shortcut = ParseShortcut(shown);
        // These two checks stop the test instead of letting it continue, because the lines after
        // them dereference the optional and look up the key with at(), which throws when the key
        // is absent.
        ASSERT_TRUE(shortcut.has_value()) << Ascii(shown);
        ASSERT_EQ(table.count(*shortcut), 1u) << Ascii(item.text) << ": no accelerator";
        EXPECT_EQ(table.at(*shortcut), item.id) << Ascii(item.text);
        ++shownKeys;
    }
    // The keys no menu shows: F6, and the other zoom keys.
    EXPECT_EQ(table.at({virtual_key::F6, false, false}), command::CycleFocus);
    // On layouts where plus is a shifted character, typing Ctrl and plus also sends Shift, so this
    // combination needs its own entry beside the unshifted one that the menu shows.
    EXPECT_EQ(table.at({virtual_key::OemPlus, true, true}), command::ZoomIn);
    EXPECT_EQ(table.at({virtual_key::Add, true, false}), command::ZoomIn);
    EXPECT_EQ(table.at({virtual_key::Subtract, true, false}), command::ZoomOut);
    // Closes the check from the table's side: 17 keys matched through menu items plus the 4 looked
    // up above make 21. An added accelerator must appear in a menu text or be accounted for here.
    EXPECT_EQ(shownKeys + 4, table.size()) << "an accelerator that no menu shows";
}

TEST(MenuBar, ExportPopupOffersBothFormats) {
    const auto items = ExportPopupDefinition();
    // Stops the test on a wrong count, since the lines below index both entries.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, u"Microsoft Word (.docx)\u2026");
    EXPECT_EQ(items[0].id, command::ExportWord);
    EXPECT_EQ(items[1].text, u"PDF (.pdf)\u2026");
    EXPECT_EQ(items[1].id, command::ExportPdf);
}

// The code alone does not decide the route: the same change code is tracked from the editor and
// ignored from another control. Menu items and accelerators come without a control, so they are
// told apart from notifications by the first flag.
TEST(CommandRouting, OnlyEditorChangesTrackAndOnlyClicksRun) {
    struct Case {
        bool fromControl;
        bool fromEditor;
        std::uint16_t code;
        CommandRoute route;
    };
    const Case cases[]{
        {false, false, 0, CommandRoute::Execute},                  // menu item
        {false, false, AcceleratorCode, CommandRoute::Execute},    // accelerator
        {true, false, ButtonClickedCode, CommandRoute::Execute},   // header button click
        {true, true, EditChangeCode, CommandRoute::ChangeTracking},
        {true, false, EditChangeCode, CommandRoute::Ignore},       // the Reading view's change
        {true, true, 0x0100, CommandRoute::Ignore},                // EN_SETFOCUS from the editor
        {true, false, 6, CommandRoute::Ignore},                    // BN_SETFOCUS
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RouteCommand(c.fromControl, c.fromEditor, c.code), c.route)
            << c.fromControl << c.fromEditor << " code " << c.code;
    }
}

TEST(Zoom, StepsAndLimits) {
    struct Case {
        std::int32_t zoom;
        std::int32_t delta;
        std::int32_t after;
    };
    // Results are clamped to 60 through 200: 195 + 10 gives 200 and 65 - 10 gives 60. A delta of 0
    // means reset to 100, not "no change". The last case would overflow a 32-bit sum, so the limit
    // has to hold without that sum wrapping to a negative number.
    const Case cases[]{
        {100, 10, 110}, {100, -10, 90}, {200, 10, 200}, {60, -10, 60}, {195, 10, 200},
        {65, -10, 60},  {150, 0, 100},  {60, 0, 100},  {100, 2'147'483'647, 200},
    };
    for (const Case& c : cases) EXPECT_EQ(ZoomAfter(c.zoom, c.delta), c.after) << c.zoom << " + " << c.delta;

    std::vector<std::int32_t> steps;
    std::int32_t zoom = DefaultZoom;
    // Ten steps lead from 100 to 200, and the eleventh shows that the limit holds.
    for (int i = 0; i < 11; ++i) steps.push_back(zoom = ZoomAfter(zoom, ZoomStep));
    EXPECT_EQ(steps, (std::vector<std::int32_t>{110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 200}));

    // The denominator stays 20 and the fraction is not reduced, so the numerator is the percentage
    // divided by 5: 60 gives 12.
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
    // Inputs are source mode, can undo, can redo, selection empty and clipboard has text. Results
    // are Undo, Redo, Cut, Copy and Paste, then the command id of the current view. The first row
    // shows that the Reading view overrides available undo, redo and clipboard text.
    const Case cases[]{
        // Reading view: only Copy, and only with a selection.
        {{false, true, true, false, true}, {false, false, false, true, false, ReadingView}},
        {{false, true, true, true, true}, {false, false, false, false, false, ReadingView}},
        // Editor with everything available.
        {{true, true, true, false, true}, {true, true, true, true, true, EditMarkdown}},
        // Editor with an empty selection: Cut and Copy grayed.
        {{true, false, false, true, false}, {false, false, false, false, false, EditMarkdown}},
        {{true, true, false, true, true}, {true, false, false, false, true, EditMarkdown}},
    };
    for (const Case& c : cases) {
        const MenuItemStates got = MenuStatesFor(c.in);
        EXPECT_EQ(got, c.states) << "source " << c.in.sourceMode << " undo " << c.in.canUndo << " redo "
                                 << c.in.canRedo << " empty " << c.in.selectionEmpty << " clip "
                                 << c.in.clipboardHasText;
    }
}

TEST(FocusCycle, OpenExportDocumentOpen) {
    EXPECT_EQ(NextFocusStop(FocusStop::OpenButton), FocusStop::ExportButton);
    EXPECT_EQ(NextFocusStop(FocusStop::ExportButton), FocusStop::Document);
    EXPECT_EQ(NextFocusStop(FocusStop::Document), FocusStop::OpenButton);
    // Focus outside the three stops enters the cycle at its start, so F6 works from anywhere.
    EXPECT_EQ(NextFocusStop(FocusStop::Elsewhere), FocusStop::OpenButton);
}

}  // namespace
}  // namespace wendle
