/*
 * Derives the menus and the accelerator list from two tables, CommandTable for the rows and
 * MenuHeadings for titles and nesting. MenuBar starts from the headings without a parent, and
 * ItemsOf fills each one, calling itself for submenus. Row order in the command table is thus the
 * order of items on screen.
 */
#include "app/menu_model.h"

#include <algorithm>

namespace wendle {
namespace {

std::u16string_view ModifierText(Modifiers modifiers) noexcept {
    switch (modifiers) {
        case Modifiers::Ctrl: return u"Ctrl+";
        case Modifiers::CtrlShift: return u"Ctrl+Shift+";
        case Modifiers::Alt: return u"Alt+";
        case Modifiers::None: break;
    }
    return {};
}

// A menu without a heading counts as having no parent.
MenuName ParentOf(MenuName menu) noexcept {
    for (const MenuHeading& heading : MenuHeadings()) {
        if (heading.menu == menu) return heading.parent;
    }
    return MenuName::None;
}

// The items of `menu` in row order; a submenu stands where its first row is.
std::vector<MenuItem> ItemsOf(MenuName menu) {
    std::vector<MenuItem> items;
    // Several rows can belong to one submenu; remembering it here keeps it from being added again
    // for each of them.
    std::vector<MenuName> placed;
    for (const CommandRow& row : CommandTable()) {
        if (row.menu == MenuName::None) continue;
        if (row.menu == menu) {
            // A separator needs an item above it, so a menu never starts with a line.
            if (row.separator == SeparatorLine::Before && !items.empty()) items.push_back({});
            items.push_back({MenuItemText(row), row.id, {}});
        } else if (ParentOf(row.menu) == menu && std::find(placed.begin(), placed.end(), row.menu) == placed.end()) {
            placed.push_back(row.menu);
            for (const MenuHeading& heading : MenuHeadings()) {
                // The recursion ends only if the parents in MenuHeadings form no cycle. A submenu
                // appears only through rows of its own.
                if (heading.menu == row.menu) items.push_back({std::u16string(heading.title), 0, ItemsOf(row.menu)});
            }
        }
    }
    return items;
}

}  // namespace

std::u16string ShortcutText(const CommandKey& key) {
    std::u16string text(ModifierText(key.modifiers));
    const std::uint16_t vk = key.virtualKey;
    // Virtual-key codes of letters and digits equal their ASCII codes, so they can be appended
    // directly.
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
        text += static_cast<char16_t>(vk);
    } else if (vk >= 0x70 && vk <= 0x7B) {  // F1 to F12
        text += u'F';
        // For 0x74 this gives 5, hence "F5".
        for (const char digit : std::to_string(vk - 0x70 + 1)) text += static_cast<char16_t>(digit);
    } else if (vk == virtual_key::OemPlus || vk == virtual_key::Add) {
        text += u'+';
    } else if (vk == virtual_key::OemMinus || vk == virtual_key::Subtract) {
        text += u'-';
    }
    return text;
}

std::u16string MenuItemText(const CommandRow& row) {
    std::u16string text(row.text);
    // Only the first key is shown, whoever owns it; further keys can still become accelerators.
    if (row.keys[0].virtualKey != 0) text.append(u"\t").append(ShortcutText(row.keys[0]));
    return text;
}

std::vector<MenuItem> MenuBar() {
    std::vector<MenuItem> bar;
    for (const MenuHeading& heading : MenuHeadings()) {
        if (heading.parent == MenuName::None) bar.push_back({std::u16string(heading.title), 0, ItemsOf(heading.menu)});
    }
    return bar;
}

std::vector<MenuItem> ExportButtonMenu() {
    std::vector<MenuItem> items;
    for (const CommandRow& row : CommandTable()) {
        // The button has its own wording, and a row without it stays out of this menu.
        if (!row.exportButtonText.empty()) items.push_back({std::u16string(row.exportButtonText), row.id, {}});
    }
    return items;
}

std::vector<AcceleratorKey> AcceleratorKeys() {
    std::vector<AcceleratorKey> keys;
    for (const CommandRow& row : CommandTable()) {
        for (const CommandKey& key : row.keys) {
            // Unused key slots have code 0. Keys with another owner are left out here, though a
            // menu may still show them.
            if (key.virtualKey != 0 && key.owner == KeyOwner::Accelerator) {
                keys.push_back({key.virtualKey, key.modifiers, row.id});
            }
        }
    }
    return keys;
}

}  // namespace wendle
