// Test support for driving windows as a user does: finding a process's
// windows, reading their texts, real keystrokes and clicks (SendInput), and a
// program started for one test and ended with it.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

#include "tests/app/window_queries_win32.h"

namespace wendle::testing {

using namespace std::chrono_literals;

// The first top-level window of process pid with the class and exact title
// (either may be null to match any), and, unless owner is null, that owner.
HWND FindTopLevel(DWORD pid, const wchar_t* className, const wchar_t* title, HWND owner = nullptr);
// Waits up to the timeout for such a window; null if none came.
HWND WaitForTopLevel(DWORD pid, const wchar_t* className, const wchar_t* title, HWND owner = nullptr,
                     std::chrono::milliseconds timeout = 20s);

// The window with the keyboard focus in the thread of window.
HWND FocusOf(HWND window);

// The message text of a message box (its static control 0xFFFF).
std::wstring MessageBoxText(HWND box);

// Real input through the system's queue, to whatever has the focus.
void PressKey(WORD virtualKey, bool withAlt = false);
void ClickAt(POINT screen);
void BringToFront(HWND window);

// A program started with a command line, in a folder; ended (WM_CLOSE to its
// windows, then killed) when the object goes.
class Program {
public:
    Program(const std::wstring& exe, const std::wstring& arguments, const std::wstring& folder = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return started_; }
    DWORD pid() const { return process_.dwProcessId; }
    HANDLE process() const { return process_.hProcess; }
    bool WaitForExit(std::chrono::milliseconds timeout, DWORD* exitCode = nullptr) const;

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

// Runs a program to its end and returns its exit code (or -1 if it did not start or end in time).
long RunToEnd(const std::wstring& exe, const std::wstring& arguments, std::chrono::milliseconds timeout = 120s);

}  // namespace wendle::testing
