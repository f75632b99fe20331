// Export to Word or PDF: the editor's live text, parsed afresh, written to a
// file chosen in the save dialog. Nothing about the open document changes.
#include "app/main_window_win32.h"

#include "app/wait_cursor_win32.h"
#include "docx/word_export.h"
#include "markdown/markdown_parser.h"
#include "pdf/pdf_export.h"
#include "text/line_endings.h"

namespace wendle {

void MainWindow::ExportDocument(ExportKind kind) {
    const bool word = kind == ExportKind::Word;
    const std::u16string target =
        ShowFileDialog(FileDialogKind::Save, word ? u"docx" : u"pdf", word ? u"Word document" : u"PDF document");
    if (target.empty()) return;

    const WaitCursor wait;
    const Document blocks = ParseMarkdown(NormalizeLineEndings(GetControlText(controls.editor)));
    if (word) {
        ExportWordDocument(target, blocks);
    } else {
        ExportPdf(target, blocks);
    }
}

}  // namespace wendle
