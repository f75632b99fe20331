// Loading Rich Text into a rich-edit control (Windows only).
#pragma once

#include <windows.h>

#include <string_view>

namespace wendle {

// Replaces the whole content of the rich-edit control with the RTF, streamed
// straight from the view (which must stay alive until the call returns).
// False when the control reports a stream error.
bool StreamRtfIntoView(HWND view, std::string_view rtf);

}  // namespace wendle
