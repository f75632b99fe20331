// WM_COMMAND routing and what each kind of command does: the command table
// gives a command's effect, and its body lives with its own feature.
#include <windows.h>
#include <richedit.h>

#include <variant>

#include "app/command_routing.h"
#include "app/command_table.h"
#include "app/focus_cycle.h"
#include "app/main_window_win32.h"
#include "app/zoom.h"

namespace wendle {

// The view being shown, which Copy, Select All and the focus cycle work on.
HWND MainWindow::ActiveView() const noexcept {
    return view.sourceMode ? controls.editor : controls.readingView;
}

// Menu items and accelerators send a null lParam, controls their window. A click on Open sends
// code 0 with id 136, routes to Execute and ends in the table row whose effect is
// FileCommand::Open. EN_CHANGE from the editor goes to change tracking without its id being looked
// at.
void MainWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
    const auto from = reinterpret_cast<HWND>(lParam);
    const CommandSender sender = from == nullptr             ? CommandSender::NoControl
                                 : from == controls.editor ? CommandSender::Editor
                                                           : CommandSender::OtherControl;
    switch (RouteCommand(sender, HIWORD(wParam))) {
        case CommandRoute::ChangeTracking:
            OnEditorChange();
            return;
        case CommandRoute::Execute:
            ExecuteCommand(LOWORD(wParam));
            return;
        case CommandRoute::Ignore:
            return;
    }
}

// std::visit picks the Run overload for the type the row holds, so a new type in CommandEffect
// needs an overload here. An id without a row does nothing.
void MainWindow::ExecuteCommand(std::uint16_t id) {
    const CommandRow* row = FindCommand(id);
    if (row == nullptr) return;
    std::visit([this](const auto& effect) { Run(effect); }, row->effect);
}

void MainWindow::Run(FileCommand command) {
    switch (command) {
        case FileCommand::New: NewDocument(); return;
        case FileCommand::Open: OpenDocument(); return;
        case FileCommand::Save: SaveDocument(SaveMode::Save); return;
        case FileCommand::SaveAs: SaveDocument(SaveMode::SaveAs); return;
        case FileCommand::ExportWord: ExportDocument(ExportKind::Word); return;
        case FileCommand::ExportPdf: ExportDocument(ExportKind::Pdf); return;
        // Exit sends the same message as the title bar's close button, so both end in one handler.
        case FileCommand::Exit: SendMessageW(window, WM_CLOSE, 0, 0); return;
    }
}

void MainWindow::Run(EditCommand command) {
    const HWND editor = controls.editor;
    // The editor still exists while hidden, so without this test Undo or Paste would change text
    // the user cannot see.
    const bool source = view.sourceMode;
    switch (command) {
        case EditCommand::Undo:
            if (source) SendMessageW(editor, EM_UNDO, 0, 0);
            return;
        case EditCommand::Redo:
            if (source) SendMessageW(editor, EM_REDO, 0, 0);
            return;
        case EditCommand::Cut:
            if (source) SendMessageW(editor, WM_CUT, 0, 0);
            return;
        case EditCommand::Copy: SendMessageW(ActiveView(), WM_COPY, 0, 0); return;
        case EditCommand::Paste:
            // Plain text only: formatting from the clipboard has no place in Markdown source.
            if (source) SendMessageW(editor, EM_PASTESPECIAL, CF_UNICODETEXT, 0);
            return;
        case EditCommand::SelectAll: {
            // In a rich-edit control 0 to -1 means the whole text.
            CHARRANGE all{0, -1};
            SendMessageW(ActiveView(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
            return;
        }
    }
}

void MainWindow::Run(ViewChange change) {
    switch (change) {
        case ViewChange::ShowReading: ShowView(DocumentView::Reading); return;
        case ViewChange::ShowSource: ShowView(DocumentView::Source); return;
        case ViewChange::SwitchView:
            ShowView(view.sourceMode ? DocumentView::Reading : DocumentView::Source);
            return;
    }
}

void MainWindow::Run(ZoomChange change) { SetZoom(change.delta); }

void MainWindow::Run(const WrapMarkers& markers) { WrapSelection(markers); }

void MainWindow::Run(const LinePrefix& prefix) { PrefixLines(prefix); }

void MainWindow::Run(WindowCommand command) {
    switch (command) {
        case WindowCommand::Find: OpenFind(); return;
        case WindowCommand::FindNext: FindNext(SearchDirection::Down); return;
        case WindowCommand::About: ShowAbout(); return;
        case WindowCommand::UserGuide: OpenUserGuide(); return;
        case WindowCommand::ExportPopup: ShowExportPopup(); return;
        case WindowCommand::CycleFocus: CycleFocus(); return;
    }
}

// Takes the focus from GetFocus each time instead of storing a position, so a mouse click cannot
// put the cycle out of step. A focus in neither button nor the shown view counts as Elsewhere.
void MainWindow::CycleFocus() {
    const HWND focused = GetFocus();
    FocusStop current = FocusStop::Elsewhere;
    if (focused == controls.openButton) current = FocusStop::OpenButton;
    else if (focused == controls.exportButton) current = FocusStop::ExportButton;
    else if (focused == ActiveView()) current = FocusStop::Document;
    switch (NextFocusStop(current)) {
        case FocusStop::OpenButton: SetFocus(controls.openButton); return;
        case FocusStop::ExportButton: SetFocus(controls.exportButton); return;
        // Document lands here, as does any stop without a case of its own.
        default: SetFocus(ActiveView()); return;
    }
}

// Sets both views, the hidden one too, so that switching views keeps the zoom. The new value is
// stored first, because ratio and status text both come from view.zoom.
void MainWindow::SetZoom(std::int32_t delta) {
    view.zoom = ZoomAfter(view.zoom, delta);
    const ZoomRatio ratio = ViewZoomRatio(view.zoom);
    for (HWND textView : {controls.editor, controls.readingView}) {
        SendMessageW(textView, EM_SETZOOM, static_cast<WPARAM>(ratio.numerator), ratio.denominator);
    }
    // No erase is asked for, since PaintChrome fills the whole client area itself.
    InvalidateRect(window, nullptr, FALSE);  // the status band shows the zoom
}

}  // namespace wendle
