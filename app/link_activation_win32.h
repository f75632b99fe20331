// Following a Reading-view link: reading its target back from the control and
// acting on it by its class.
#pragma once

#include <windows.h>
#include <richedit.h>

#include <string>
#include <string_view>

namespace wendle {

struct MainWindow;

// The target of the hyperlink field covering range in view; empty if there
// is none or it cannot be read.
std::u16string LinkTargetAt(HWND view, CHARRANGE range);

// Web and mail links to the system, "#" links to their heading, relative
// Markdown links into the main window; anything else does nothing.
void ActivateLink(MainWindow& main, std::u16string_view target);

}  // namespace wendle
