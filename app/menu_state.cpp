/*
 * Derives the menu states from a snapshot of the editor, selection and clipboard; with text
 * selected in the Reading view, for example, Copy alone is enabled.
 */
#include "app/menu_state.h"

#include "app/command_ids.h"

namespace wendle {

MenuItemStates MenuStatesFor(const EditMenuInputs& in) noexcept {
    MenuItemStates states;
    states.undo = in.sourceMode && in.canUndo;
    states.redo = in.sourceMode && in.canRedo;
    states.cut = in.sourceMode && !in.selectionEmpty;
    states.copy = !in.selectionEmpty;
    states.paste = in.sourceMode && in.clipboardHasText;
    states.checkedView = in.sourceMode ? command::EditMarkdown : command::ReadingView;
    return states;
}

}  // namespace wendle
