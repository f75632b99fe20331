// The menu bar, the accelerator table, the Export popup and the states of
// the Edit and View items when a menu opens, built from the plain data of
// menu_model.h and menu_state.h.
#include <windows.h>
#include <richedit.h>

#include <vector>

#include "app/command_ids.h"
#include "app/main_window_win32.h"
#include "app/menu_model.h"
#include "app/menu_state.h"

namespace wendle {

namespace {

const wchar_t* MenuText(const std::u16string& text) noexcept {
    return WideText(text);
}

// Failures to create menus are ignored: a missing item is better than no window.
UniqueMenu BuildPopup(const std::vector<MenuItem>& items) {
    UniqueMenu popup(CreatePopupMenu());
    if (!popup) return popup;
    for (const MenuItem& item : items) {
        if (item.text.empty()) {
            AppendMenuW(popup.get(), MF_SEPARATOR, 0, nullptr);
        } else if (!item.items.empty()) {
            UniqueMenu submenu = BuildPopup(item.items);
            // The parent menu owns the submenu once it is appended.
            if (submenu && AppendMenuW(popup.get(), MF_POPUP | MF_STRING,
                                       reinterpret_cast<UINT_PTR>(submenu.get()), MenuText(item.text))) {
                submenu.release();
            }
        } else {
            AppendMenuW(popup.get(), MF_STRING, item.id, MenuText(item.text));
        }
    }
    return popup;
}

BYTE AcceleratorFlags(Modifiers modifiers) noexcept {
    switch (modifiers) {
        case Modifiers::Ctrl: return FVIRTKEY | FCONTROL;
        case Modifiers::CtrlShift: return FVIRTKEY | FCONTROL | FSHIFT;
        case Modifiers::Alt: return FVIRTKEY | FALT;
        case Modifiers::None: break;
    }
    return FVIRTKEY;
}

bool SelectionEmpty(HWND view) noexcept {
    CHARRANGE selection{};
    SendMessageW(view, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    return selection.cpMin == selection.cpMax;
}

}  // namespace

void MainWindow::BuildMenuBar() {
    UniqueMenu bar(CreateMenu());
    if (!bar) return;
    for (const MenuItem& menu : MenuBar()) {
        UniqueMenu popup = BuildPopup(menu.items);
        if (popup && AppendMenuW(bar.get(), MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup.get()),
                                 MenuText(menu.text))) {
            popup.release();
        }
    }
    // The window destroys its menu bar with itself.
    if (SetMenu(window, bar.get())) bar.release();
}

UniqueAccelerators CreateMainAccelerators() {
    std::vector<ACCEL> table;
    for (const AcceleratorKey& key : AcceleratorKeys()) {
        table.push_back({AcceleratorFlags(key.modifiers), key.virtualKey, key.id});
    }
    return UniqueAccelerators(CreateAcceleratorTableW(table.data(), static_cast<int>(table.size())));
}

void MainWindow::UpdateMenuState(HMENU popup) const {
    const HWND editor = controls.editor;
    EditMenuInputs inputs;
    inputs.sourceMode = view.sourceMode;
    inputs.canUndo = SendMessageW(editor, EM_CANUNDO, 0, 0) != 0;
    inputs.canRedo = SendMessageW(editor, EM_CANREDO, 0, 0) != 0;
    inputs.selectionEmpty = SelectionEmpty(ActiveView());
    inputs.clipboardHasText = IsClipboardFormatAvailable(CF_UNICODETEXT) != 0;
    const MenuItemStates states = MenuStatesFor(inputs);

    // By command: an id that is not in this popup is left alone.
    const auto enable = [popup](std::uint16_t id, bool enabled) {
        EnableMenuItem(popup, id, static_cast<UINT>(MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED)));
    };
    enable(command::Undo, states.undo);
    enable(command::Redo, states.redo);
    enable(command::Cut, states.cut);
    enable(command::Copy, states.copy);
    enable(command::Paste, states.paste);
    CheckMenuRadioItem(popup, command::ReadingView, command::EditMarkdown, states.checkedView, MF_BYCOMMAND);
}

void MainWindow::ShowExportPopup() {
    UniqueMenu popup(CreatePopupMenu());
    if (!popup) return;
    for (const MenuItem& item : ExportButtonMenu()) {
        AppendMenuW(popup.get(), MF_STRING, item.id, MenuText(item.text));
    }
    RECT button{};
    GetWindowRect(controls.exportButton, &button);
    const BOOL chosen = TrackPopupMenu(popup.get(), TPM_RETURNCMD | TPM_RIGHTALIGN, button.right,
                                       button.bottom + Scale(4), 0, window, nullptr);
    popup.reset();
    if (chosen != 0) ExecuteCommand(static_cast<std::uint16_t>(chosen));
}

}  // namespace wendle
