// WM_COMMAND routing and what each command id does; the commands' bodies
// live with their own features.
#include <windows.h>
#include <richedit.h>

#include "app/command_ids.h"
#include "app/command_routing.h"
#include "app/focus_cycle.h"
#include "app/main_window_win32.h"
#include "app/markdown_edits.h"
#include "app/zoom.h"

namespace wendle {

HWND MainWindow::ActiveView() const noexcept {
    return view.sourceMode ? controls.editor : controls.readingView;
}

void MainWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
    const auto from = reinterpret_cast<HWND>(lParam);
    switch (RouteCommand(from != nullptr, from != nullptr && from == controls.editor, HIWORD(wParam))) {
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

void MainWindow::ExecuteCommand(std::uint16_t id) {
    if (!command::IsCommand(id)) return;
    const HWND editor = controls.editor;
    const bool source = view.sourceMode;
    switch (id) {
        case command::New: NewDocument(); return;
        case command::Open:
        case command::OpenButton: OpenDocument(); return;
        case command::Save: SaveDocument(false); return;
        case command::SaveAs: SaveDocument(true); return;
        case command::ExportWord: ExportDocument(ExportKind::Word); return;
        case command::ExportPdf: ExportDocument(ExportKind::Pdf); return;
        case command::Exit: SendMessageW(window, WM_CLOSE, 0, 0); return;
        // The editing commands change only the editor, and only while it is shown.
        case command::Undo:
            if (source) SendMessageW(editor, EM_UNDO, 0, 0);
            return;
        case command::Redo:
            if (source) SendMessageW(editor, EM_REDO, 0, 0);
            return;
        case command::Cut:
            if (source) SendMessageW(editor, WM_CUT, 0, 0);
            return;
        case command::Copy: SendMessageW(ActiveView(), WM_COPY, 0, 0); return;
        case command::Paste:
            // Plain text only: formatting from the clipboard has no place in Markdown source.
            if (source) SendMessageW(editor, EM_PASTESPECIAL, CF_UNICODETEXT, 0);
            return;
        case command::SelectAll: {
            CHARRANGE all{0, -1};
            SendMessageW(ActiveView(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
            return;
        }
        case command::Find: OpenFind(); return;
        case command::FindNext: FindNext(true, (find.request.Flags & FR_MATCHCASE) != 0); return;
        case command::ReadingView: ShowView(false); return;
        case command::EditMarkdown: ShowView(true); return;
        case command::SwitchView: ShowView(!source); return;
        case command::ZoomIn: SetZoom(ZoomStep); return;
        case command::ZoomOut: SetZoom(-ZoomStep); return;
        case command::ActualSize: SetZoom(0); return;
        case command::About: ShowAbout(); return;
        case command::ExportButton: ShowExportPopup(); return;
        case command::CycleFocus: CycleFocus(); return;
        case command::UserGuide: OpenUserGuide(); return;
        default: RunFormatCommand(id); return;
    }
}

void MainWindow::RunFormatCommand(std::uint16_t id) {
    switch (id) {
        case command::Heading1: PrefixLines(Heading1Prefix, true, false); return;
        case command::Heading2: PrefixLines(Heading2Prefix, true, false); return;
        case command::Heading3: PrefixLines(Heading3Prefix, true, false); return;
        case command::Bold: WrapSelection(BoldMarker, BoldMarker, false); return;
        case command::Italic: WrapSelection(ItalicMarker, ItalicMarker, false); return;
        case command::Strikethrough: WrapSelection(StrikeMarker, StrikeMarker, false); return;
        case command::InlineCode: WrapSelection(InlineCodeMarker, InlineCodeMarker, false); return;
        // The fences stand on their own lines; the editor's line break is CR.
        case command::CodeBlock: WrapSelection(CodeFenceMarker, CodeFenceMarker, false); return;
        case command::Link: WrapSelection(LinkBefore, LinkAfter, true); return;
        case command::BulletedList: PrefixLines(BulletPrefix, false, false); return;
        case command::NumberedList: PrefixLines(u"", false, true); return;
        case command::TaskList: PrefixLines(TaskPrefix, false, false); return;
        case command::BlockQuote: PrefixLines(QuotePrefix, false, false); return;
        default: return;
    }
}

void MainWindow::CycleFocus() {
    const HWND focused = GetFocus();
    FocusStop current = FocusStop::Elsewhere;
    if (focused == controls.openButton) current = FocusStop::OpenButton;
    else if (focused == controls.exportButton) current = FocusStop::ExportButton;
    else if (focused == ActiveView()) current = FocusStop::Document;
    switch (NextFocusStop(current)) {
        case FocusStop::OpenButton: SetFocus(controls.openButton); return;
        case FocusStop::ExportButton: SetFocus(controls.exportButton); return;
        default: SetFocus(ActiveView()); return;
    }
}

void MainWindow::SetZoom(std::int32_t delta) {
    view.zoom = ZoomAfter(view.zoom, delta);
    const ZoomRatio ratio = ViewZoomRatio(view.zoom);
    for (HWND textView : {controls.editor, controls.readingView}) {
        SendMessageW(textView, EM_SETZOOM, static_cast<WPARAM>(ratio.numerator), ratio.denominator);
    }
    InvalidateRect(window, nullptr, FALSE);  // the status band shows the zoom
}

}  // namespace wendle
