// The whole life of the process after its entry point: start-up, the message
// loop and shutdown. Returns the exit code.
#pragma once

#include <windows.h>

namespace wendle {

struct MainWindow;

int RunApplication(HINSTANCE instance, int showCommand);

// The window class "WendlesmarchMarkdown.Window" and the one window of it,
// hidden, with the MainWindow as its creation parameter; null on failure.
bool RegisterMainWindowClass(HINSTANCE instance) noexcept;
HWND CreateMainWindow(MainWindow& main) noexcept;

}  // namespace wendle
