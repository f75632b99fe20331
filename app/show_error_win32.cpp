#include <windows.h>

#include <string>

#include "app/main_window_win32.h"
#include "text/utf8.h"

namespace wendle {

void MainWindow::ShowError(std::string_view utf8Message) const noexcept {
    std::u16string text;
    try {
        text = DecodeUtf8(utf8Message);
    } catch (...) {
        // A message that is not valid UTF-8 (or no memory to convert it).
        MessageBoxW(window, GenericFailureText, ProductTitle, MB_ICONERROR);
        return;
    }
    MessageBoxW(window, WideText(text), ProductTitle, MB_ICONERROR);
}

}  // namespace wendle
