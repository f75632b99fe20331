// Which Edit items are enabled and which view item is checked when a menu
// opens. Everything else in the menus is always enabled.
#pragma once

#include <cstdint>

namespace wendle {

struct EditMenuInputs {
    bool sourceMode = false;        // the editor is shown
    bool canUndo = false;           // the editor's own answers
    bool canRedo = false;
    bool selectionEmpty = true;     // in the active view
    bool clipboardHasText = false;  // plain Unicode text is on the clipboard
};

struct MenuItemStates {
    bool undo = false;
    bool redo = false;
    bool cut = false;
    bool copy = false;
    bool paste = false;
    std::uint16_t checkedView = 0;  // the Reading View or the Edit Markdown item
    friend bool operator==(const MenuItemStates&, const MenuItemStates&) = default;
};

// Undo, Redo, Cut and Paste change only the editor, so they are enabled only
// while it is shown; Copy works in either view.
MenuItemStates MenuStatesFor(const EditMenuInputs& inputs) noexcept;

}  // namespace wendle
