// The switch between the Markdown source and the Reading view, and the lazy
// refresh that renders the Reading view only when it is about to be shown
// after an edit.
#include <windows.h>
#include <richedit.h>

#include <stdexcept>

#include "app/lifecycle_decisions.h"
#include "app/main_window_win32.h"
#include "app/wait_cursor_win32.h"
#include "markdown/markdown_parser.h"
#include "reading/reading_rtf.h"
#include "reading/rtf_view_win32.h"
#include "text/line_endings.h"

namespace wendle {

std::u16string GetControlText(HWND control) {
    GETTEXTLENGTHEX lengthQuery{GTL_PRECISE | GTL_NUMCHARS, 1200};
    const LRESULT length = SendMessageW(control, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&lengthQuery), 0);
    if (length <= 0) return {};
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    GETTEXTEX query{};
    query.cb = static_cast<DWORD>(text.size() * sizeof(char16_t));
    query.flags = GT_DEFAULT;
    query.codepage = 1200;
    const LRESULT copied = SendMessageW(control, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&query),
                                        reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return text;
}

void MainWindow::ShowView(DocumentView wanted) {
    const bool source = wanted == DocumentView::Source;
    if (!source) RefreshReadingView();  // an error leaves the view as it is
    view.sourceMode = source;
    const HWND shown = source ? controls.editor : controls.readingView;
    ShowWindow(source ? controls.readingView : controls.editor, SW_HIDE);
    ShowWindow(shown, SW_SHOW);
    SetFocus(shown);
    InvalidateRect(window, nullptr, FALSE);  // the status band names the view
}

void MainWindow::RefreshReadingView() {
    if (document.readingCurrent) return;
    const WaitCursor wait;
    document.snapshot.text = NormalizeLineEndings(GetControlText(controls.editor));
    Document parsed = ParseMarkdown(document.snapshot.text);
    // On failure the snapshot keeps the new text and the view stays stale, so
    // the next switch tries again.
    if (!StreamRtfIntoView(controls.readingView, BuildReadingRtf(parsed))) {
        throw std::runtime_error(PreviewFailedMessage);
    }
    document.blocks = std::move(parsed);
    document.readingCurrent = true;
}

}  // namespace wendle
