// Test support: the real program started as its own process and used as a
// person would, with real keystrokes and clicks through the X server
// (xdotool), and its windows and dialogs looked at from outside.
#pragma once

#include <windows.h>
#include <richedit.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/window_capture_win32.h"
#include "tests/app/window_queries_win32.h"

namespace wendle::testing {

using namespace std::chrono_literals;

bool IsShown(HWND window);

struct Child {
    HWND handle;
    std::wstring className;
    DWORD style;
    int id;
};
std::vector<Child> ChildrenOf(HWND parent);

// tests/app/fixtures/NAME as a Windows path.
std::wstring Fixture(const wchar_t* name);

// Into the build folder's screenshots, for people to look at.
void SaveScreenshot(const Capture& capture, const wchar_t* name);

// The program under test, closed (and if need be killed) when the test ends.
class App {
public:
    explicit App(const std::optional<std::wstring>& argument, const std::wstring& folder = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    bool started() const { return started_; }

    // The top-level window of this process with the class and exact title.
    HWND FindWindowTitled(const wchar_t* className, const std::wstring& title,
                          std::chrono::milliseconds timeout = 20s) const;
    HWND FindOwnWindow(const wchar_t* className, const std::wstring& title) const;
    // A shown dialog (a message box or file dialog) of this process, by title.
    HWND WaitForDialog(const std::wstring& title, std::chrono::milliseconds timeout = 20s) const;
    // Any shown dialog of this process.
    std::vector<HWND> Dialogs() const;

    // The main window, whatever its title; waits for it to be on the screen.
    HWND MainWindow(std::chrono::milliseconds timeout = 20s);
    std::wstring Title() const;
    // The window with the keyboard focus on the program's UI thread.
    HWND Focus() const;

    // The control of the main window by role.
    HWND Editor() const;
    HWND ReadingView() const;
    HWND OpenButton() const;
    HWND ExportButton() const;

    // Messages whose arguments point at memory: the memory lives in the
    // program's process, so the control can write its answer there.
    std::int32_t ZoomPercent(HWND view) const;
    CHARRANGE Selection(HWND view) const;

    // The main window's thread has handled everything up to now (Settled).
    bool Settled(std::chrono::milliseconds timeout = 20s) const;

    void Close() const;
    std::optional<DWORD> WaitForExit(std::chrono::milliseconds timeout = 15s) const;
    bool Running() const;

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
    HWND main_ = nullptr;
};

// Runs a Linux shell command from under Wine and waits for it; true when it
// exited with 0.
bool RunLinuxCommand(const std::string& shellCommand);

// Real input, through the X server the program's windows are on. Each call
// returns once xdotool has sent everything. False when xdotool failed or is
// missing.
bool Xdo(const std::string& arguments);
bool Keys(const std::string& keys);   // xdotool key names, e.g. "ctrl+s" "Return"
bool Type(const std::string& text);   // printable ASCII without quotes
bool ClickAt(POINT screen);
bool ClickCentre(HWND window);

// Drags the files (Linux paths) from an XDND source onto the top-level
// window whose name contains titlePart and drops them at a screen point, as
// a file manager would.
bool DropFiles(const std::string& titlePart, POINT at, const std::vector<std::string>& linuxPaths);

// A message box's text (its static control) and buttons.
std::wstring MessageBoxText(HWND box);
// The button with the id (IDYES, IDNO, IDCANCEL, IDOK) of a dialog.
HWND DialogButton(HWND dialog, int id);
// The dialog's default push button's id, 0 when it has none.
int DefaultButtonId(HWND dialog);

// The whole screen area around a window and its menus, for screenshots.
RECT AroundWindow(HWND window, int extraBelow);

// Waits until the UI thread of the window is back in a message loop, so that
// whatever it was handling has been handled: a message sent to the window is
// answered only there. False when the window has gone or its thread does not
// answer in time.
bool Settled(HWND window, std::chrono::milliseconds timeout = 20s);

// Paints whatever the shown windows of the window's process (its menus and
// dialogs included) have still to paint, and waits for it, for a screenshot.
void PaintPending(HWND window);

}  // namespace wendle::testing
