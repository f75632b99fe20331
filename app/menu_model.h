// The menu bar, the Export button's menu and the accelerator table as plain
// data derived from the command table; the Win32 side builds the real menus
// and the accelerator table from these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/command_table.h"

namespace wendle {

struct MenuItem {
    std::u16string text;          // empty for a separator; a tab separates the shortcut text
    std::uint16_t id = 0;         // 0 for a separator or a submenu
    std::vector<MenuItem> items;  // a submenu's items; empty for a command
};

// "Ctrl+Shift+S", "F3", "Ctrl++", "Alt+F4": the key as a menu shows it.
std::u16string ShortcutText(const CommandKey& key);

// The row's text, and a tab and its first key's shortcut when it has a key.
std::u16string MenuItemText(const CommandRow& row);

// The menus of the menu bar (File, Edit, View, Format and Help), each an
// item with its title and items.
std::vector<MenuItem> MenuBar();

// The items of the menu the Export header button opens.
std::vector<MenuItem> ExportButtonMenu();

struct AcceleratorKey {
    std::uint16_t virtualKey = 0;
    Modifiers modifiers = Modifiers::None;
    std::uint16_t id = 0;
};

// The keys the message loop translates into commands, in the table's order.
std::vector<AcceleratorKey> AcceleratorKeys();

}  // namespace wendle
