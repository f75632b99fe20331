/*
 * Runs the application as a separate process and works on it from outside, the way a user would.
 * Windows are found by class, title and process id, usually polled for until a timeout, and their
 * state is read through window messages, with memory allocated in the other process where a
 * message needs a pointer. Mouse, keyboard and file drops go the other way, as Linux shell
 * commands that all pass through RunLinuxCommand. MainWindow has to succeed before the title,
 * focus, child controls or Settled are asked for, because these use the handle it stores.
 */
#include "tests/app/app_driver_win32.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/support/linux_shell_win32.h"

namespace wendle::testing {

// Reads the window's own style bit. IsWindowVisible would also require every parent to be visible,
// so a shown control in a hidden window counts as shown here.
bool IsShown(HWND window) {
    return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

std::vector<Child> ChildrenOf(HWND parent) {
    std::vector<Child> children;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM list) -> BOOL {
            auto& out = *reinterpret_cast<std::vector<Child>*>(list);
            // EnumChildWindows also visits nested children, and for a child window both calls give
            // its immediate parent, so controls within controls are listed too.
            if (GetParent(child) == GetAncestor(child, GA_PARENT)) {
                out.push_back({child, ClassOf(child), static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)),
                               GetDlgCtrlID(child)});
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

std::wstring Fixture(const wchar_t* name) {
    return EnvironmentPath("WENDLE_SOURCE_DIR") + L"\\tests\\app\\fixtures\\" + name;
}

void SaveScreenshot(const Capture& capture, const wchar_t* name) {
    const std::wstring folder = EnvironmentPath("WENDLE_APP_SCREENSHOTS");
    // Without a configured folder, or with an empty capture, nothing is saved and the test goes
    // on.
    if (folder.empty() || capture.width == 0) return;
    CreateDirectoryW(folder.c_str(), nullptr);
    WritePng(folder + L"\\" + name, capture);
}

App::App(const std::optional<std::wstring>& argument, const std::wstring& folder) {
    const std::wstring exe = EnvironmentPath("WENDLE_APP_EXE");
    // The quotes keep paths with spaces in one piece; the program's own path comes first, as the
    // argument list expects.
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (argument) commandLine += L" \"" + *argument + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // CreateProcessW may write into the command line, so it gets the string's own mutable buffer.
    // An empty folder passes null, and the program then inherits this process's current directory.
    started_ = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              folder.empty() ? nullptr : folder.c_str(), &startup, &process_) != 0;
}

App::~App() {
    // Without a started process there are no handles to close.
    if (!started_) return;
    // A timeout of 0 only asks whether the process is still running.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        // Whatever a failed test left open (a prompt, a dialog) goes with the process.
        TerminateProcess(process_.hProcess, 99);
        // TerminateProcess returns before the process has ended, so this waits, for at most 10
        // seconds, until it is gone.
        WaitForSingleObject(process_.hProcess, 10000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

// Takes hidden windows too; callers that need a visible one check for themselves. The process id
// keeps out windows of the same class and title from other programs.
HWND App::FindOwnWindow(const wchar_t* className, const std::wstring& title) const {
    for (HWND w = FindWindowExW(nullptr, nullptr, className, nullptr); w != nullptr;
         w = FindWindowExW(nullptr, w, className, nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        // Holds 255 characters and the terminator, so a longer title is cut and does not match.
        wchar_t text[256]{};
        GetWindowTextW(w, text, 256);
        if (pid == process_.dwProcessId && title == text) return w;
    }
    return nullptr;
}

HWND App::FindWindowTitled(const wchar_t* className, const std::wstring& title,
                           std::chrono::milliseconds timeout) const {
    HWND found = nullptr;
    PollUntil([&] { return (found = FindOwnWindow(className, title)) != nullptr; }, timeout);
    return found;
}

std::vector<HWND> App::Dialogs() const {
    std::vector<HWND> found;
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w != nullptr;
         w = FindWindowExW(nullptr, w, L"#32770", nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == process_.dwProcessId && IsWindowVisible(w)) found.push_back(w);
    }
    return found;
}

HWND App::WaitForDialog(const std::wstring& title, std::chrono::milliseconds timeout) const {
    HWND found = nullptr;
    PollUntil([&] {
        found = FindOwnWindow(L"#32770", title);
        return found != nullptr && IsWindowVisible(found);
    }, timeout);
    // Checked again because the poll can time out with a dialog found but still hidden.
    return found != nullptr && IsWindowVisible(found) ? found : nullptr;
}

// Remembers the window in main_ for the other methods. After a timeout it returns what main_ held
// before, which may be a window found by an earlier call.
HWND App::MainWindow(std::chrono::milliseconds timeout) {
    PollUntil([&] {
        for (HWND w = FindWindowExW(nullptr, nullptr, L"WendlesmarchMarkdown.Window", nullptr); w != nullptr;
             w = FindWindowExW(nullptr, w, L"WendlesmarchMarkdown.Window", nullptr)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == process_.dwProcessId && IsWindowVisible(w)) {
                main_ = w;
                return true;
            }
        }
        return false;
    }, timeout);
    return main_;
}

std::wstring App::Title() const {
    wchar_t text[512]{};
    GetWindowTextW(main_, text, 512);
    return text;
}

// GetFocus knows only the calling thread's queue, so the window's own thread is asked. The result
// is null when nothing there has the focus or the call fails.
HWND App::Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(main_, nullptr), &info);
    return info.hwndFocus;
}

namespace {

HWND ChildBy(HWND main, const std::function<bool(const Child&)>& test) {
    for (const Child& child : ChildrenOf(main)) {
        if (test(child)) return child.handle;
    }
    return nullptr;
}

bool IsRichEdit(const Child& child) {
    return lstrcmpiW(child.className.c_str(), L"RICHEDIT50W") == 0;
}

}  // namespace

// The editor and the Reading view share a window class and are told apart by ES_READONLY alone.
HWND App::Editor() const {
    return ChildBy(main_, [](const Child& c) { return IsRichEdit(c) && (c.style & ES_READONLY) == 0; });
}

HWND App::ReadingView() const {
    return ChildBy(main_, [](const Child& c) { return IsRichEdit(c) && (c.style & ES_READONLY) != 0; });
}

HWND App::OpenButton() const {
    return ChildBy(main_, [](const Child& c) { return c.id == 136; });
}

HWND App::ExportButton() const {
    return ChildBy(main_, [](const Child& c) { return c.id == 137; });
}

namespace {

// A few bytes in another process, freed with the scope.
class RemoteMemory {
public:
    // The rich-edit messages used below write through pointers that the system does not translate
    // between processes, so the target address must be valid in the application.
    RemoteMemory(HANDLE process, std::size_t size)
        : process_(process), address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {}
    ~RemoteMemory() {
        // MEM_RELEASE requires a size of 0 and frees the whole allocation.
        if (address_ != nullptr) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    }
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    char* address() const { return static_cast<char*>(address_); }
    template <typename T>
    T Read(std::size_t offset) const {
        // Starts at zero, so a failed read yields zeros and not stray data.
        T value{};
        ReadProcessMemory(process_, address() + offset, &value, sizeof value, nullptr);
        return value;
    }

private:
    HANDLE process_;
    void* address_;
};

}  // namespace

std::int32_t App::ZoomPercent(HWND view) const {
    const RemoteMemory memory(process_.hProcess, 8);
    // The numerator goes to offset 0 and the denominator to offset 4 of the 8 bytes.
    SendMessageW(view, EM_GETZOOM, reinterpret_cast<WPARAM>(memory.address()),
                 reinterpret_cast<LPARAM>(memory.address() + 4));
    const auto numerator = memory.Read<std::int32_t>(0);
    const auto denominator = memory.Read<std::int32_t>(4);
    // A denominator of 0 means that no zoom is set, hence 100. Otherwise 3/2 gives 300 / 2 = 150,
    // and fractions are cut: 1/3 gives 33.
    return denominator == 0 ? 100 : numerator * 100 / denominator;
}

CHARRANGE App::Selection(HWND view) const {
    const RemoteMemory memory(process_.hProcess, sizeof(CHARRANGE));
    SendMessageW(view, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(memory.address()));
    return memory.Read<CHARRANGE>(0);
}

bool App::Settled(std::chrono::milliseconds timeout) const {
    // The qualifier is needed: a bare Settled would find this member and not the free function.
    return testing::Settled(main_, timeout);
}

void App::Close() const {
    for (HWND w = FindWindowExW(nullptr, nullptr, L"WendlesmarchMarkdown.Window", nullptr); w != nullptr;
         w = FindWindowExW(nullptr, w, L"WendlesmarchMarkdown.Window", nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        // Posted, not sent, so the call returns even if the program answers with a prompt;
        // WaitForExit tells when it has really ended.
        if (pid == process_.dwProcessId) PostMessageW(w, WM_CLOSE, 0, 0);
    }
}

std::optional<DWORD> App::WaitForExit(std::chrono::milliseconds timeout) const {
    if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD code = 0;
    // The process handle is still open, so the exit code can be read after the process has ended.
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

bool App::Running() const {
    return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

bool RunLinuxCommand(const std::string& shellCommand) {
    // The result tells only whether the command succeeded within 20 seconds, not whether the
    // program reacted; tests poll for that themselves.
    const bool succeeded = RunLinuxShell(shellCommand, 20s);
    // The program handles the input in its own time; a short pause lets it start.
    std::this_thread::sleep_for(100ms);
    return succeeded;
}

bool Xdo(const std::string& arguments) {
    return RunLinuxCommand("xdotool " + arguments);
}

bool DropFiles(const std::string& titlePart, POINT at, const std::vector<std::string>& linuxPaths) {
    const char* source = std::getenv("WENDLE_SOURCE_DIR");
    if (source == nullptr) return false;
    // The title and the paths are put in single quotes for the shell, so they must not contain
    // one.
    std::string command = std::string("/usr/bin/python3 '") + source + "/tests/app/xdnd_drop.py' '" + titlePart + "' " +
                          std::to_string(at.x) + " " + std::to_string(at.y);
    for (const std::string& path : linuxPaths) command += " '" + path + "'";
    return RunLinuxCommand(command);
}

bool Keys(const std::string& keys) {
    return Xdo("key --delay 60 " + keys);
}

bool Type(const std::string& text) {
    // The text stands in single quotes, so it must not contain one itself.
    return Xdo("type --delay 40 '" + text + "'");
}

bool ClickAt(POINT screen) {
    return Xdo("mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y) + " click 1");
}

bool ClickCentre(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

std::wstring MessageBoxText(HWND box) {
    for (const Child& child : ChildrenOf(box)) {
        if (lstrcmpiW(child.className.c_str(), L"Static") == 0 && child.id == 0xFFFF) {
            const std::wstring text = TextOf(child.handle);
            // A static without text, such as the message box's icon, is passed over.
            if (!text.empty()) return text;
        }
    }
    return {};
}

HWND DialogButton(HWND dialog, int id) {
    return GetDlgItem(dialog, id);
}

int DefaultButtonId(HWND dialog) {
    for (const Child& child : ChildrenOf(dialog)) {
        // The low four bits hold the button type as a number, not as flags, so it is compared
        // whole: an automatic check box is 3, which shares a bit with BS_DEFPUSHBUTTON, 1.
        if (lstrcmpiW(child.className.c_str(), L"Button") == 0 && (child.style & 0x0F) == BS_DEFPUSHBUTTON) {
            return child.id;
        }
    }
    return 0;
}

bool Settled(HWND window, std::chrono::milliseconds timeout) {
    DWORD_PTR answer = 0;
    // WM_NULL has no effect, so an answer shows only that the window's thread is handling
    // messages. The result is false on a timeout or an invalid window.
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(timeout.count()), &answer) != 0;
}

void PaintPending(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // Covers every visible top-level window of the process, so open dialogs are painted along with
    // the given window.
    for (HWND w = FindWindowExW(nullptr, nullptr, nullptr, nullptr); w != nullptr;
         w = FindWindowExW(nullptr, w, nullptr, nullptr)) {
        DWORD windowPid = 0;
        GetWindowThreadProcessId(w, &windowPid);
        // For another thread's window the paint messages are sent: this returns once they are handled.
        if (windowPid == pid && IsWindowVisible(w)) RedrawWindow(w, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    Settled(window);
}

RECT AroundWindow(HWND window, int extraBelow) {
    RECT r{};
    GetWindowRect(window, &r);
    // Extended before the clipping below, so the extra part cannot reach past the screen: on a
    // screen 768 high, 700 + 100 ends at 768.
    r.bottom += extraBelow;
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, GetSystemMetrics(SM_CXSCREEN));
    r.bottom = std::min<LONG>(r.bottom, GetSystemMetrics(SM_CYSCREEN));
    return r;
}

}  // namespace wendle::testing
