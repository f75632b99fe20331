// The Format menu on the editor: each command computes its edit from the
// editor's text and selection and applies it as one undoable replacement.
#include "app/main_window_win32.h"

#include "app/markdown_edits.h"
#include "app/rich_edit_selection_win32.h"

namespace wendle {
namespace {

void ApplyEdit(HWND editor, const TextEdit& edit) {
    SetSelection(editor, edit.range);
    // TRUE: the replacement is one step of the control's undo history.
    SendMessageW(editor, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(WideText(edit.replacement)));
    SetSelection(editor, edit.after);
}

}  // namespace

void MainWindow::WrapSelection(const WrapMarkers& markers) {
    ShowView(DocumentView::Source);
    const HWND editor = controls.editor;
    ApplyEdit(editor, WrapSelectionEdit(GetControlText(editor), GetSelection(editor), markers));
}

void MainWindow::PrefixLines(const LinePrefix& prefix) {
    ShowView(DocumentView::Source);
    const HWND editor = controls.editor;
    ApplyEdit(editor, PrefixLinesEdit(GetControlText(editor), GetSelection(editor), prefix));
}

}  // namespace wendle
