// The menu bar, the Export popup and the accelerator table as plain data:
// the Win32 side builds the real menus and the accelerator table from these.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace wendle {

struct MenuEntry {
    std::u16string_view text;          // empty for a separator; a tab separates the shortcut text
    std::uint16_t id = 0;              // 0 for a separator or a submenu
    std::span<const MenuEntry> items;  // the submenu's items; empty for a command
};

struct MenuDefinition {
    std::u16string_view title;
    std::span<const MenuEntry> items;
};

// File, Edit, View, Format and Help, in that order.
std::span<const MenuDefinition> MenuBarDefinition() noexcept;

// The two items of the popup the Export header button opens.
std::span<const MenuEntry> ExportPopupDefinition() noexcept;

namespace virtual_key {
inline constexpr std::uint16_t F3 = 0x72;
inline constexpr std::uint16_t F6 = 0x75;
inline constexpr std::uint16_t Add = 0x6B;       // numeric-pad +
inline constexpr std::uint16_t Subtract = 0x6D;  // numeric-pad -
inline constexpr std::uint16_t OemPlus = 0xBB;   // the main keyboard's = / + key
inline constexpr std::uint16_t OemMinus = 0xBD;  // the main keyboard's - key
}  // namespace virtual_key

struct AcceleratorKey {
    std::uint16_t virtualKey = 0;  // a letter or digit is its upper-case character
    bool control = false;
    bool shift = false;
    std::uint16_t id = 0;
};

// The keys the message loop translates into commands, in table order.
std::span<const AcceleratorKey> AcceleratorKeys() noexcept;

}  // namespace wendle
