// Test support shared by the window tests: Wine's view of test paths,
// polling, and reading a window's class and text, also across processes.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

namespace wendle::testing {

using namespace std::chrono_literals;

// Under Wine the environment holds Linux paths, which Wine shows on drive Z:.
// Windows paths pass unchanged.
std::wstring WindowsPath(const std::string& path);
std::wstring EnvironmentPath(const char* name);

bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 20s);

std::wstring ClassOf(HWND window);
// WM_GETTEXT is marshalled across processes, so this reads a control's own text.
std::wstring TextOf(HWND window);
std::string Narrow(const std::wstring& text);

}  // namespace wendle::testing
