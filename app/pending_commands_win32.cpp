// Stand-ins for commands whose features have not landed yet: each does
// nothing. A feature that lands replaces its block with the real definition
// in its own file.
#include "app/main_window_win32.h"

namespace wendle {

void MainWindow::ShowAbout() {}

void MainWindow::OpenUserGuide() {}

}  // namespace wendle
