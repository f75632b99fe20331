// Stand-ins for commands whose features have not landed yet: each does
// nothing. A feature that lands replaces its block with the real definition
// in its own file.
#include "app/main_window_win32.h"

namespace wendle {

void MainWindow::WrapSelection(std::u16string_view, std::u16string_view, bool) {}

void MainWindow::PrefixLines(std::u16string_view, bool, bool) {}

void MainWindow::OpenFind() {}

void MainWindow::FindNext(bool, bool) {}

void MainWindow::OnFindMessage(const FINDREPLACEW&) {}

LRESULT MainWindow::OnLinkNotify(const ENLINK&) { return 0; }

void MainWindow::ExportDocument(ExportKind) {}

void MainWindow::ShowAbout() {}

void MainWindow::OpenUserGuide() {}

}  // namespace wendle
