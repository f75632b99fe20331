/*
 * Drives a real program from outside: starts it, finds its windows by process id, sends it
 * keyboard and mouse input, and shuts it down. A test typically creates a Program, waits for its
 * window, brings that window to the front and then presses keys or clicks. Input goes to the
 * desktop as a whole and not to a given window, so the order matters, and tests that send input
 * cannot run side by side.
 */
#include "tests/app/desktop_automation_win32.h"

#include <cstdlib>
#include <thread>

namespace wendle::testing {

HWND FindTopLevel(DWORD pid, const wchar_t* className, const wchar_t* title, HWND owner) {
    // Each call resumes behind the previous match, so windows of other processes with the same
    // class and title are passed over. A null class, title or owner matches any.
    for (HWND w = FindWindowExW(nullptr, nullptr, className, title); w != nullptr;
         w = FindWindowExW(nullptr, w, className, title)) {
        DWORD windowPid = 0;
        GetWindowThreadProcessId(w, &windowPid);
        if (windowPid != pid || !IsWindowVisible(w)) continue;
        if (owner != nullptr && GetWindow(w, GW_OWNER) != owner) continue;
        return w;
    }
    return nullptr;
}

// Returns null if no match appears before the timeout.
HWND WaitForTopLevel(DWORD pid, const wchar_t* className, const wchar_t* title, HWND owner,
                     std::chrono::milliseconds timeout) {
    HWND found = nullptr;
    PollUntil(
        [&] {
            found = FindTopLevel(pid, className, title, owner);
            return found != nullptr;
        },
        timeout);
    return found;
}

// GetFocus sees only the calling thread's queue, so the focus is read through the thread that owns
// the window. The result is null if the query fails or nothing there has the focus.
HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

std::wstring MessageBoxText(HWND box) {
    const HWND text = GetDlgItem(box, 0xFFFF);
    return text == nullptr ? std::wstring() : TextOf(text);
}

namespace {

INPUT Key(WORD virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

}  // namespace

void PressKey(WORD virtualKey, bool withAlt) {
    INPUT inputs[4];
    UINT count = 0;
    // Alt has to enclose the key press, giving four events with it and two without. One SendInput
    // call keeps other input from slipping in between them.
    if (withAlt) inputs[count++] = Key(VK_MENU, false);
    inputs[count++] = Key(virtualKey, false);
    inputs[count++] = Key(virtualKey, true);
    if (withAlt) inputs[count++] = Key(VK_MENU, true);
    SendInput(count, inputs, sizeof(INPUT));
    std::this_thread::sleep_for(150ms);
}

void ClickAt(POINT screen) {
    // The button events carry no position and act wherever the cursor is, so it has to be moved
    // first.
    SetCursorPos(screen.x, screen.y);
    std::this_thread::sleep_for(50ms);
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
    std::this_thread::sleep_for(150ms);
}

void BringToFront(HWND window) {
    SetForegroundWindow(window);
    // Windows may refuse or delay the switch, so this waits up to three seconds, then returns
    // without reporting the outcome.
    PollUntil([&] { return GetForegroundWindow() == window; }, 3s);
}

Program::Program(const std::wstring& exe, const std::wstring& arguments, const std::wstring& folder) {
    // The quoted path comes first because the program expects its own name as argument zero.
    // CreateProcessW may write into this buffer, so it must be a modifiable string.
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    started_ = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              folder.empty() ? nullptr : folder.c_str(), &startup, &process_) != 0;
}

Program::~Program() {
    if (!started_) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        // Message boxes first (they hold the window's loop), then every window.
        for (int round = 0; round < 3; ++round) {
            for (HWND w = FindWindowExW(nullptr, nullptr, nullptr, nullptr); w != nullptr;
                 w = FindWindowExW(nullptr, w, nullptr, nullptr)) {
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                if (pid != process_.dwProcessId || !IsWindowVisible(w)) continue;
                if (ClassOf(w) == L"#32770") {
                    // Both answers are posted because a box may have only one of the buttons.
                    // Posting also keeps a hung window from blocking the destructor.
                    PostMessageW(w, WM_COMMAND, IDCANCEL, 0);
                    PostMessageW(w, WM_COMMAND, IDOK, 0);
                } else {
                    PostMessageW(w, WM_CLOSE, 0, 0);
                }
            }
            if (WaitForSingleObject(process_.hProcess, 2000) == WAIT_OBJECT_0) break;
        }
        if (WaitForSingleObject(process_.hProcess, 5000) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

// False means the program never started or is still running after the timeout; exitCode is then
// left untouched.
bool Program::WaitForExit(std::chrono::milliseconds timeout, DWORD* exitCode) const {
    if (!started_ || WaitForSingleObject(process_.hProcess, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
        return false;
    }
    if (exitCode != nullptr) GetExitCodeProcess(process_.hProcess, exitCode);
    return true;
}

long RunToEnd(const std::wstring& exe, const std::wstring& arguments, std::chrono::milliseconds timeout) {
    Program program(exe, arguments);
    DWORD code = 0;
    // On a timeout, leaving the function runs the destructor, which closes the program.
    if (!program.WaitForExit(timeout, &code)) return -1;
    return static_cast<long>(code);
}

}  // namespace wendle::testing
