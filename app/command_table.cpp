/*
 * Holds the fixed lists of commands and menus and finds a command by its id. A row joins an id
 * from command_ids.h with its menu place, keys and effect; ExecuteCommand gets the row from
 * FindCommand and runs its effect, while CommandTable and MenuHeadings hand out the whole lists.
 * Both arrays are constant and live as long as the program, so spans and row pointers into them
 * stay valid.
 */
#include "app/command_table.h"

#include "app/command_ids.h"
#include "app/zoom.h"
#include "base/product.h"

namespace wendle {
namespace {

constexpr CommandKey Key(std::uint16_t key) { return {key, Modifiers::None}; }
// Letters and digits have their upper-case character code as virtual key. Ctrl('N') gives 0x4E; a
// lower-case 'n' would be 0x6E, which is the numeric pad's decimal key.
constexpr CommandKey Ctrl(std::uint16_t key) { return {key, Modifiers::Ctrl}; }
constexpr CommandKey CtrlShift(std::uint16_t key) { return {key, Modifiers::CtrlShift}; }
// Used for Alt+F4, which Windows itself turns into a close request.
constexpr CommandKey Alt(std::uint16_t key) { return {key, Modifiers::Alt}; }

// A key the focused rich-edit control or the system handles; the menu shows it.
constexpr CommandKey OwnedByControl(CommandKey key) {
    // key is a copy, so the mark goes into the returned value.
    key.owner = KeyOwner::Control;
    return key;
}

// The editor's line break is CR: the fences stand on lines of their own.
constexpr std::u16string_view CodeFence = u"\r```\r";

// Mnemonics should differ within one menu bar, so Format takes O because File has F. Export sits
// under File and may share E with Edit.
constexpr MenuHeading Menus[]{
    {MenuName::File, u"&File"},
    {MenuName::Export, u"&Export", MenuName::File},
    {MenuName::Edit, u"&Edit"},
    {MenuName::View, u"&View"},
    {MenuName::Format, u"F&ormat"},
    {MenuName::Help, u"&Help"},
};

using enum MenuName;
using virtual_key::OemMinus, virtual_key::OemPlus;

// Order counts: the Export rows stand between Save As and Exit, and so does their submenu. Unused
// keys keep virtual key 0. Zoom In has three keys because plus is Shift with = on many keyboards,
// so Ctrl works with or without Shift and on the numeric pad. The Open and Export buttons have
// rows without a menu, and their ids 136 and 137 must equal OpenButtonId and ExportButtonId, which
// the controls are created with.
constexpr CommandRow Rows[]{
    {command::New, File, u"&New", {Ctrl('N')}, FileCommand::New},
    {command::Open, File, u"&Open\u2026", {Ctrl('O')}, FileCommand::Open},
    {command::Save, File, u"&Save", {Ctrl('S')}, FileCommand::Save, SeparatorLine::Before},
    {command::SaveAs, File, u"Save &As\u2026", {CtrlShift('S')}, FileCommand::SaveAs},
    {command::ExportWord, Export, u"&Microsoft Word\u2026", {}, FileCommand::ExportWord, SeparatorLine::None,
     u"Microsoft Word (.docx)\u2026"},
    {command::ExportPdf, Export, u"&PDF\u2026", {}, FileCommand::ExportPdf, SeparatorLine::None, u"PDF (.pdf)\u2026"},
    {command::Exit, File, u"E&xit", {OwnedByControl(Alt(virtual_key::F4))}, FileCommand::Exit, SeparatorLine::Before},

    {command::Undo, Edit, u"&Undo", {OwnedByControl(Ctrl('Z'))}, EditCommand::Undo},
    {command::Redo, Edit, u"&Redo", {OwnedByControl(Ctrl('Y'))}, EditCommand::Redo},
    {command::Cut, Edit, u"Cu&t", {OwnedByControl(Ctrl('X'))}, EditCommand::Cut, SeparatorLine::Before},
    {command::Copy, Edit, u"&Copy", {OwnedByControl(Ctrl('C'))}, EditCommand::Copy},
    {command::Paste, Edit, u"&Paste", {OwnedByControl(Ctrl('V'))}, EditCommand::Paste},
    {command::SelectAll, Edit, u"Select &All", {Ctrl('A')}, EditCommand::SelectAll},
    {command::Find, Edit, u"&Find\u2026", {Ctrl('F')}, WindowCommand::Find, SeparatorLine::Before},
    {command::FindNext, Edit, u"Find &Next", {Key(virtual_key::F3)}, WindowCommand::FindNext},

    {command::ReadingView, View, u"&Reading View", {}, ViewChange::ShowReading},
    {command::EditMarkdown, View, u"&Edit Markdown", {}, ViewChange::ShowSource},
    {command::SwitchView, View, u"&Switch View", {Ctrl('E')}, ViewChange::SwitchView},
    {command::ZoomIn, View, u"Zoom &In", {Ctrl(OemPlus), CtrlShift(OemPlus), Ctrl(virtual_key::Add)},
     ZoomChange{ZoomStep}, SeparatorLine::Before},
    {command::ZoomOut, View, u"Zoom &Out", {Ctrl(OemMinus), Ctrl(virtual_key::Subtract)}, ZoomChange{-ZoomStep}},
    {command::ActualSize, View, u"&Actual Size", {Ctrl('0')}, ZoomChange{0}},

    {command::Heading1, Format, u"Heading &1", {Ctrl('1')}, LinePrefix{u"# ", LineRule::ReplaceHeading}},
    {command::Heading2, Format, u"Heading &2", {Ctrl('2')}, LinePrefix{u"## ", LineRule::ReplaceHeading}},
    {command::Heading3, Format, u"Heading &3", {Ctrl('3')}, LinePrefix{u"### ", LineRule::ReplaceHeading}},
    {command::Bold, Format, u"&Bold", {Ctrl('B')}, WrapMarkers{u"**", u"**"}, SeparatorLine::Before},
    {command::Italic, Format, u"&Italic", {Ctrl('I')}, WrapMarkers{u"*", u"*"}},
    {command::Strikethrough, Format, u"&Strikethrough", {}, WrapMarkers{u"~~", u"~~"}},
    {command::InlineCode, Format, u"Inline &Code", {}, WrapMarkers{u"`", u"`"}},
    {command::CodeBlock, Format, u"Code Bloc&k", {}, WrapMarkers{CodeFence, CodeFence}},
    {command::Link, Format, u"&Link", {Ctrl('K')}, WrapMarkers{u"[", u"](https://)", AfterWrap::SelectUrl}},
    {command::BulletedList, Format, u"B&ulleted List", {}, LinePrefix{u"- "}, SeparatorLine::Before},
    {command::NumberedList, Format, u"&Numbered List", {}, LinePrefix{u"", LineRule::Numbered}},
    {command::TaskList, Format, u"&Task List", {}, LinePrefix{u"- [ ] "}},
    {command::BlockQuote, Format, u"&Block Quote", {}, LinePrefix{u"> "}},

    {command::UserGuide, Help, u"&User Guide", {}, WindowCommand::UserGuide},
    {command::About, Help, u"&About " WENDLE_PRODUCT_NAME, {}, WindowCommand::About, SeparatorLine::Before},

    {command::OpenButton, None, {}, {}, FileCommand::Open},
    {command::ExportButton, None, {}, {}, WindowCommand::ExportPopup},
    {command::CycleFocus, None, {}, {Key(virtual_key::F6)}, WindowCommand::CycleFocus},
};

}  // namespace

std::span<const CommandRow> CommandTable() noexcept { return Rows; }

std::span<const MenuHeading> MenuHeadings() noexcept { return Menus; }

// Searches from the top and returns the first match, so a repeated id would hide the later row.
// Since id is wider than the stored 16 bits, 65637 does not pass for 101.
const CommandRow* FindCommand(std::uint32_t id) noexcept {
    for (const CommandRow& row : Rows) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

}  // namespace wendle
