/*
 * Holds the menus, the Export popup and the keyboard shortcuts as constant tables, which three
 * functions hand out as spans. Menu items, popup items and keys that do the same thing share a
 * command id, so they end in the same command. The tables have static storage, so the spans and
 * the nested submenu items stay valid for the whole run and callers own nothing.
 */
#include "app/menu_model.h"

#include "app/command_ids.h"

namespace wendle {

namespace {

// The empty text is what marks a separator for the menu builder, which tests it before looking at
// items or id.
constexpr MenuEntry Separator{};

// Defined ahead of FileItems, whose Export entry takes it as its submenu.
constexpr MenuEntry ExportItems[]{
    {u"&Microsoft Word\u2026", command::ExportWord, {}},
    {u"&PDF\u2026", command::ExportPdf, {}},
};

// The text after a tab is only displayed. A shortcut works through the Accelerators table or
// outside it, so changing one means changing both places.
constexpr MenuEntry FileItems[]{
    {u"&New\tCtrl+N", command::New, {}},
    {u"&Open\u2026\tCtrl+O", command::Open, {}},
    Separator,
    {u"&Save\tCtrl+S", command::Save, {}},
    {u"Save &As\u2026\tCtrl+Shift+S", command::SaveAs, {}},
    {u"&Export", 0, ExportItems},
    Separator,
    {u"E&xit\tAlt+F4", command::Exit, {}},
};

// Undo, Redo, Cut, Copy and Paste are enabled or grayed by id as a menu opens; the other items
// here stay enabled.
constexpr MenuEntry EditItems[]{
    {u"&Undo\tCtrl+Z", command::Undo, {}},
    {u"&Redo\tCtrl+Y", command::Redo, {}},
    Separator,
    {u"Cu&t\tCtrl+X", command::Cut, {}},
    {u"&Copy\tCtrl+C", command::Copy, {}},
    {u"&Paste\tCtrl+V", command::Paste, {}},
    {u"Select &All\tCtrl+A", command::SelectAll, {}},
    Separator,
    {u"&Find\u2026\tCtrl+F", command::Find, {}},
    {u"Find &Next\tF3", command::FindNext, {}},
};

// The first two form a radio group: opening a menu checks one and clears the other, using their
// ids as the ends of the range. Switch View lies outside that pair and carries no check mark.
constexpr MenuEntry ViewItems[]{
    {u"&Reading View", command::ReadingView, {}},
    {u"&Edit Markdown", command::EditMarkdown, {}},
    {u"&Switch View\tCtrl+E", command::SwitchView, {}},
    Separator,
    {u"Zoom &In\tCtrl++", command::ZoomIn, {}},
    {u"Zoom &Out\tCtrl+-", command::ZoomOut, {}},
    {u"&Actual Size\tCtrl+0", command::ActualSize, {}},
};

constexpr MenuEntry FormatItems[]{
    {u"Heading &1\tCtrl+1", command::Heading1, {}},
    {u"Heading &2\tCtrl+2", command::Heading2, {}},
    {u"Heading &3\tCtrl+3", command::Heading3, {}},
    Separator,
    {u"&Bold\tCtrl+B", command::Bold, {}},
    {u"&Italic\tCtrl+I", command::Italic, {}},
    {u"&Strikethrough", command::Strikethrough, {}},
    {u"Inline &Code", command::InlineCode, {}},
    {u"Code Bloc&k", command::CodeBlock, {}},
    {u"&Link\tCtrl+K", command::Link, {}},
    Separator,
    {u"B&ulleted List", command::BulletedList, {}},
    {u"&Numbered List", command::NumberedList, {}},
    {u"&Task List", command::TaskList, {}},
    {u"&Block Quote", command::BlockQuote, {}},
};

constexpr MenuEntry HelpItems[]{
    {u"&User Guide", command::UserGuide, {}},
    Separator,
    {u"&About Wendlesmarch Markdown", command::About, {}},
};

constexpr MenuDefinition MenuBar[]{
    {u"&File", FileItems},
    {u"&Edit", EditItems},
    {u"&View", ViewItems},
    {u"F&ormat", FormatItems},
    {u"&Help", HelpItems},
};

// The same commands as ExportItems, with the file extensions spelled out, since this popup appears
// without the File menu around it.
constexpr MenuEntry ExportPopup[]{
    {u"Microsoft Word (.docx)\u2026", command::ExportWord, {}},
    {u"PDF (.pdf)\u2026", command::ExportPdf, {}},
};

// Shift must match exactly, which keeps Ctrl+S apart from Ctrl+Shift+S and is why OemPlus is
// listed with and without it. Ctrl+Z, Y, X, C and V are left out because rich edit controls handle
// them themselves, and the system handles Alt+F4. F6 has no menu item, so this row is its only
// listing.
constexpr AcceleratorKey Accelerators[]{
    {'N', true, false, command::New},
    {'O', true, false, command::Open},
    {'S', true, false, command::Save},
    {'S', true, true, command::SaveAs},
    {'E', true, false, command::SwitchView},
    {'F', true, false, command::Find},
    {virtual_key::F3, false, false, command::FindNext},
    {virtual_key::F6, false, false, command::CycleFocus},
    {'A', true, false, command::SelectAll},
    {'B', true, false, command::Bold},
    {'I', true, false, command::Italic},
    {'K', true, false, command::Link},
    {'1', true, false, command::Heading1},
    {'2', true, false, command::Heading2},
    {'3', true, false, command::Heading3},
    {virtual_key::OemPlus, true, false, command::ZoomIn},
    {virtual_key::OemPlus, true, true, command::ZoomIn},
    {virtual_key::Add, true, false, command::ZoomIn},
    {virtual_key::OemMinus, true, false, command::ZoomOut},
    {virtual_key::Subtract, true, false, command::ZoomOut},
    {'0', true, false, command::ActualSize},
};

}  // namespace

std::span<const MenuDefinition> MenuBarDefinition() noexcept { return MenuBar; }

std::span<const MenuEntry> ExportPopupDefinition() noexcept { return ExportPopup; }

std::span<const AcceleratorKey> AcceleratorKeys() noexcept { return Accelerators; }

}  // namespace wendle
