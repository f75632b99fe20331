// New, Open, Save and Save As, the prompts that guard unsaved changes, the
// change-on-disk question, dropped files and the window title.
#include <windows.h>
#include <richedit.h>
#include <shellapi.h>

#include <stdexcept>

#include "app/file_time.h"
#include "app/lifecycle_decisions.h"
#include "app/main_window_win32.h"
#include "app/path_names.h"
#include "app/wait_cursor_win32.h"
#include "app/window_texts.h"
#include "markdown/markdown_parser.h"
#include "reading/reading_rtf.h"
#include "reading/rtf_view_win32.h"
#include "text/line_endings.h"
#include "viewer/pdf_viewer_win32.h"

namespace wendle {

int MainWindow::Ask(std::u16string_view question, UINT buttons) const {
    const std::u16string text(question);
    return MessageBoxW(window, WideText(text), ProductTitle, buttons);
}

bool MainWindow::ConfirmDiscard() {
    if (!document.dirty) return true;
    switch (Ask(SaveChangesQuestion, MB_YESNOCANCEL | MB_ICONWARNING)) {
        case IDNO: return true;  // the changes are dropped
        case IDYES: return SaveDocument(SaveMode::Save);  // a cancelled or failed save keeps the document
        default: return false;
    }
}

void MainWindow::NewDocument() {
    if (!ConfirmDiscard()) return;
    DisplayDocument(DocumentText{}, std::u16string(), DocumentView::Source);  // a new document opens in the editor
}

void MainWindow::OpenDocument() {
    const std::u16string chosen = ShowFileDialog(FileDialogKind::Open, u"md", u"Markdown documents");
    if (!chosen.empty()) OpenPath(chosen);
}

void MainWindow::OpenPath(const std::u16string& fullPath) {
    if (IsPdfPath(fullPath)) {
        // PDF files never load into the main window; they open in a viewer of their own.
        OpenPdfViewer(instance, window, fullPath);
        return;
    }
    if (!ConfirmDiscard()) return;
    const WaitCursor wait;  // a large file takes a moment to parse and render
    DisplayDocument(LoadDocumentText(fullPath), fullPath, DocumentView::Reading);
}

void MainWindow::DisplayDocument(DocumentText text, std::u16string newPath, DocumentView shown) {
    Document parsed = ParseMarkdown(text.text);
    if (!StreamRtfIntoView(controls.readingView, BuildReadingRtf(parsed))) {
        throw std::runtime_error(DisplayFailedMessage);
    }
    const HWND editor = controls.editor;
    const HWND readingView = controls.readingView;
    document.blocks = std::move(parsed);
    document.snapshot = std::move(text);
    document.path = std::move(newPath);
    document.lastWriteTime = document.path.empty() ? 0 : ReadLastWriteTime(document.path);

    // The program's own replacement of the text is not an edit.
    document.suppressChange = true;
    SetWindowTextW(editor, WideText(document.snapshot.text));
    SendMessageW(editor, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageW(editor, EM_SETMODIFY, FALSE, 0);
    document.suppressChange = false;

    CHARRANGE start{0, 0};
    SendMessageW(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
    SendMessageW(readingView, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
    SendMessageW(readingView, EM_SCROLLCARET, 0, 0);
    SendMessageW(editor, EM_SCROLLCARET, 0, 0);

    document.dirty = false;
    document.readingCurrent = true;
    ShowView(shown);  // the Reading view is current: nothing renders again
    UpdateTitle();
}

bool MainWindow::SaveDocument(SaveMode mode) {
    std::u16string target = document.path;
    if (SaveNeedsFileDialog(mode, document.path)) {
        target = ShowFileDialog(FileDialogKind::Save, u"md", u"Markdown document");
        if (target.empty()) return false;
    } else if (SaveMustAskAboutDiskChange(mode, document.path, document.lastWriteTime,
                                          ReadLastWriteTime(target))) {
        if (Ask(ChangedOnDiskQuestion, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) return false;
    }
    const WaitCursor wait;
    document.snapshot.text = NormalizeLineEndings(GetControlText(controls.editor));
    // A failed write raises here: path, dirty state and title stay as they were.
    SaveDocumentText(target, document.snapshot);
    document.path = std::move(target);
    document.lastWriteTime = ReadLastWriteTime(document.path);
    SendMessageW(controls.editor, EM_SETMODIFY, FALSE, 0);
    document.dirty = false;
    UpdateTitle();
    return true;
}

void MainWindow::OnEditorChange() {
    if (NoteEditorChange(document)) UpdateTitle();
}

void MainWindow::OnClose() {
    if (document.dirty) {
        switch (Ask(SaveChangesQuestion, MB_YESNOCANCEL | MB_ICONWARNING)) {
            case IDYES:
                if (!SaveDocument(SaveMode::Save)) return;
                break;
            case IDNO:
                break;
            default:
                return;
        }
    }
    DestroyWindow(window);
}

namespace {

// The drop's memory is released on every path, also when reading the name fails.
class DropScope {
public:
    explicit DropScope(HDROP drop) noexcept : drop_(drop) {}
    ~DropScope() { DragFinish(drop_); }
    DropScope(const DropScope&) = delete;
    DropScope& operator=(const DropScope&) = delete;

    // The first dropped file's name; the others are ignored.
    std::u16string FirstName() const {
        const UINT length = DragQueryFileW(drop_, 0, nullptr, 0);
        std::u16string name(length + 1, u'\0');
        const UINT copied = DragQueryFileW(drop_, 0, WideBuffer(name), length + 1);
        name.resize(copied);
        return name;
    }

private:
    HDROP drop_;
};

}  // namespace

void MainWindow::OnDropFiles(HDROP drop) {
    std::u16string name = DropScope(drop).FirstName();
    if (!name.empty()) OpenPath(name);
}

void MainWindow::UpdateTitle() {
    SetWindowTextW(window, WideText(WindowTitle(document.path, document.dirty)));
    InvalidateRect(window, nullptr, FALSE);  // the status band shows the same state
}

}  // namespace wendle
