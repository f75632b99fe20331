// Whether the test runs under Wine, the test bench for the Windows build.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

namespace wendle::testing {

inline bool RunningUnderWine() {
#ifdef _WIN32
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

}  // namespace wendle::testing
