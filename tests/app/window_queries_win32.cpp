/*
 * Gives the window tests Windows forms of test paths, a polling wait, and a window's class and
 * text. Failed queries come back as empty strings, so callers can poll on the result.
 */
#include "tests/app/window_queries_win32.h"

#include <cstdlib>
#include <thread>

namespace wendle::testing {

std::wstring WindowsPath(const std::string& path) {
    std::wstring result = !path.empty() && path[0] == '/' ? L"Z:" : L"";
    // The cast through unsigned char keeps a byte above 0x7F from turning negative and widening to
    // a wrong character.
    for (const char c : path) result += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    return result;
}

std::wstring EnvironmentPath(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::wstring() : WindowsPath(value);
}

bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the clock, so it runs at least once and once more after the
    // last sleep.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(25ms);
    }
    return true;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[128]{};
    GetClassNameW(window, name, 128);
    return name;
}

std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
    // One unit more for the terminator, which the copied count leaves out. A timeout leaves copied
    // at 0 and so yields an empty text.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        5000, &copied);
    text.resize(copied);
    return text;
}

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (const wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace wendle::testing
