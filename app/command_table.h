// Every command of the main window, one row each: its id, where its menu item
// sits, its text, its keys and what it does. The menus, their shortcut texts,
// the accelerator table, the Export button's menu and the dispatch are all
// derived from these rows (menu_model.h, command_execution_win32.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "app/markdown_edits.h"

namespace wendle {

// New, Open, Save, Save As, the two exports and Exit.
enum class FileCommand : std::uint8_t { New, Open, Save, SaveAs, ExportWord, ExportPdf, Exit };

// Messages to a view. Undo, Redo, Cut and Paste change only the editor, and
// only while it is shown; Copy and Select All act on whichever view is shown.
enum class EditCommand : std::uint8_t { Undo, Redo, Cut, Copy, Paste, SelectAll };

enum class ViewChange : std::uint8_t { ShowReading, ShowSource, SwitchView };

// Added to the zoom of both views; 0 is Actual Size.
struct ZoomChange {
    std::int32_t delta = 0;
    friend bool operator==(const ZoomChange&, const ZoomChange&) = default;
};

// Commands that open something or move the focus.
enum class WindowCommand : std::uint8_t { Find, FindNext, About, UserGuide, ExportPopup, CycleFocus };

// What a command does; a Format command carries its edit's markers or prefix.
using CommandEffect =
    std::variant<FileCommand, EditCommand, ViewChange, ZoomChange, WrapMarkers, LinePrefix, WindowCommand>;

enum class Modifiers : std::uint8_t { None, Ctrl, CtrlShift, Alt };

// Who acts on a key: the main window's accelerator table, or the focused
// rich-edit control or the system itself, so that the menu only shows it.
enum class KeyOwner : std::uint8_t { Accelerator, Control };

struct CommandKey {
    std::uint16_t virtualKey = 0;  // 0: no key; a letter or digit is its upper-case character
    Modifiers modifiers = Modifiers::None;
    KeyOwner owner = KeyOwner::Accelerator;
};

namespace virtual_key {
inline constexpr std::uint16_t F3 = 0x72;
inline constexpr std::uint16_t F4 = 0x73;
inline constexpr std::uint16_t F6 = 0x75;
inline constexpr std::uint16_t Add = 0x6B;       // numeric-pad +
inline constexpr std::uint16_t Subtract = 0x6D;  // numeric-pad -
inline constexpr std::uint16_t OemPlus = 0xBB;   // the main keyboard's = / + key
inline constexpr std::uint16_t OemMinus = 0xBD;  // the main keyboard's - key
}  // namespace virtual_key

// The menus items can sit in; Export is the File menu's submenu.
enum class MenuName : std::uint8_t { None, File, Export, Edit, View, Format, Help };

struct MenuHeading {
    MenuName menu = MenuName::None;
    std::u16string_view title;
    MenuName parent = MenuName::None;  // None: a menu of the menu bar
};

enum class SeparatorLine : std::uint8_t { None, Before };

struct CommandRow {
    std::uint16_t id = 0;
    MenuName menu = MenuName::None;  // None: no menu item (the header buttons, F6)
    std::u16string_view text;        // the menu item, '&' before its mnemonic, without the shortcut
    std::array<CommandKey, 3> keys{};  // the first is the shortcut the menu item shows
    CommandEffect effect;
    SeparatorLine separator = SeparatorLine::None;  // a separator line before the menu item
    std::u16string_view exportButtonText{};  // the item in the Export button's menu; empty: not there
};

// In menu order: the menus' rows in the order of their items, then the rows
// without a menu item.
std::span<const CommandRow> CommandTable() noexcept;

// The menu bar's menus and their submenus; a submenu's item stands where its
// first row is.
std::span<const MenuHeading> MenuHeadings() noexcept;

// The row of a command id; null for an id that is no command.
const CommandRow* FindCommand(std::uint32_t id) noexcept;

}  // namespace wendle
