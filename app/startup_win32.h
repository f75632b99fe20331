// The whole life of the process after its entry point: start-up, the message
// loop and shutdown. Returns the exit code.
#pragma once

#include <windows.h>

namespace wendle {

int RunApplication(HINSTANCE instance, int showCommand);

}  // namespace wendle
