// The executable's entry point. It lives outside the wendle_app library
// because an entry point inside a static library is not found by every linker.
#include <windows.h>

#include "app/startup_win32.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    return wendle::RunApplication(instance, showCommand);
}
