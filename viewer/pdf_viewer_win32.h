// The PDF viewer: one top-level window per opened file, owned by the main
// window, with its own render worker.
#pragma once

#include <windows.h>

#include <string>

namespace wendle {

// Opens a new viewer window for the file (also when another viewer shows
// it). Raises an error with a message for the user when the window cannot
// be made; a file that cannot be shown is reported inside the window.
void OpenPdfViewer(HINSTANCE instance, HWND owner, const std::u16string& path);

// The first step of the main message loop: true when the message belonged
// to a viewer window or one of its controls and has been handled.
bool PreTranslateViewerMessage(MSG& message);

}  // namespace wendle
