// Bringing a document into the window: parse, render into the Reading view,
// put the text into the editor, and show the new state in title and status band.
#include <windows.h>
#include <richedit.h>

#include <stdexcept>

#include "app/file_time.h"
#include "app/main_window_win32.h"
#include "app/path_names.h"
#include "app/window_texts.h"
#include "markdown/markdown_parser.h"
#include "reading/reading_rtf.h"
#include "reading/rtf_view_win32.h"

namespace wendle {

void MainWindow::OpenPath(const std::u16string& fullPath) {
    if (IsPdfPath(fullPath)) {
        // PDF files never load into the main window; they belong to the viewer.
        throw std::runtime_error("PDF files open in the PDF viewer, which this version does not include yet.");
    }
    DisplayDocument(LoadDocumentText(fullPath), fullPath, false);
}

void MainWindow::DisplayDocument(DocumentText text, std::u16string newPath, bool showSource) {
    Document parsed = ParseMarkdown(text.text);
    if (!StreamRtfIntoView(readingView, BuildReadingRtf(parsed))) {
        throw std::runtime_error("Unable to display this Markdown document.");
    }
    blocks = std::move(parsed);
    document = std::move(text);
    path = std::move(newPath);
    lastWriteTime = path.empty() ? 0 : ReadLastWriteTime(path);

    // The program's own replacement of the text is not an edit.
    suppressChange = true;
    SetWindowTextW(editor, WideText(document.text));
    SendMessageW(editor, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageW(editor, EM_SETMODIFY, FALSE, 0);
    suppressChange = false;

    CHARRANGE start{0, 0};
    SendMessageW(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
    SendMessageW(readingView, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
    SendMessageW(readingView, EM_SCROLLCARET, 0, 0);
    SendMessageW(editor, EM_SCROLLCARET, 0, 0);

    dirty = false;
    readingCurrent = true;
    ShowView(showSource);
    UpdateTitle();
}

void MainWindow::ShowView(bool showSource) {
    // Only ever called here with a current Reading view, so nothing needs rendering.
    sourceMode = showSource;
    ShowWindow(showSource ? readingView : editor, SW_HIDE);
    const HWND wanted = showSource ? editor : readingView;
    ShowWindow(wanted, SW_SHOW);
    SetFocus(wanted);
    InvalidateRect(window, nullptr, FALSE);  // the status band names the view
}

void MainWindow::UpdateTitle() {
    SetWindowTextW(window, WideText(WindowTitle(path, dirty)));
    InvalidateRect(window, nullptr, FALSE);
}

}  // namespace wendle
