// Start-up, the message loop and shutdown of the process.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>

#include <memory>
#include <string>

#include "app/main_window_win32.h"
#include "app/startup_win32.h"
#include "text/errors.h"
#include "text/unique_handle_win32.h"
#include "text/wide_text_win32.h"
#include "viewer/pdf_viewer_win32.h"

namespace wendle {

namespace {

constexpr int WindowWidth = 1080;  // device pixels, not scaled
constexpr int WindowHeight = 790;

constexpr wchar_t WindowFailureMessage[] = L"Could not create the " WENDLE_PRODUCT_NAME " window.";

void ShowStartupFailure(const wchar_t* text) noexcept {
    MessageBoxW(nullptr, text, ProductTitle, MB_ICONERROR);
}

}  // namespace

bool RegisterMainWindowClass(HINSTANCE instance) noexcept {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWindowProcedure;
    windowClass.hInstance = instance;
    // Both icons are shared: the system owns them, as the class keeps them for
    // the life of the process and nothing here could destroy them.
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(ApplicationIconId));
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(ApplicationIconId), IMAGE_ICON,
                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = MainWindowClassName;
    return RegisterClassExW(&windowClass) != 0;
}

HWND CreateMainWindow(MainWindow& main) noexcept {
    return CreateWindowExW(0, MainWindowClassName, ProductTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                           CW_USEDEFAULT, CW_USEDEFAULT, WindowWidth, WindowHeight, nullptr, nullptr,
                           main.instance, &main);
}

namespace {

std::u16string FullPathName(const wchar_t* path) {
    const DWORD needed = GetFullPathNameW(path, 0, nullptr, nullptr);
    if (needed == 0) ThrowLastSystemError("The file named on the command line cannot be found");
    std::u16string full(needed, u'\0');
    const DWORD written = GetFullPathNameW(path, needed, WideBuffer(full), nullptr);
    if (written == 0 || written >= needed) {
        ThrowLastSystemError("The file named on the command line cannot be found");
    }
    full.resize(written);
    return full;
}

// Opens the first argument, if any; all further arguments are ignored.
void OpenCommandLinePath(MainWindow& main) {
    int count = 0;
    const UniqueLocalMemory<LPWSTR> arguments(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!arguments || count < 2 || arguments.get()[1][0] == L'\0') return;
    try {
        main.OpenPath(FullPathName(arguments.get()[1]));
    } catch (const std::exception& error) {
        main.ShowError(error.what());
    }
}

// Enter on a focused header button presses it, as in a dialog: the main
// window is none, so nothing else turns the key into a click.
bool PressFocusedHeaderButton(const MainWindow& main, const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN) return false;
    if (message.hwnd != main.controls.openButton && message.hwnd != main.controls.exportButton) return false;
    SendMessageW(message.hwnd, BM_CLICK, 0, 0);
    return true;
}

int RunMessageLoop(const MainWindow& main) {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (PreTranslateViewerMessage(message)) continue;
        if (main.find.dialog != nullptr && IsDialogMessageW(main.find.dialog, &message)) continue;
        if (PressFocusedHeaderButton(main, message)) continue;
        if (main.accelerators &&
            TranslateAcceleratorW(main.window, main.accelerators.get(), &message) != 0) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

// Everything between OLE's start and end; the MainWindow and its fonts are gone
// when this returns.
int RunMainWindow(HINSTANCE instance, int showCommand) {
    auto main = std::make_unique<MainWindow>(instance);
    main->accelerators = CreateMainAccelerators();
    main->find.message = RegisterWindowMessageW(L"commdlg_FindReplace");
    if (!RegisterMainWindowClass(instance) || CreateMainWindow(*main) == nullptr) {
        // A window that failed in WM_CREATE was destroyed and posted the quit
        // message, which would close the message box at once.
        MSG quit{};
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        ShowStartupFailure(WindowFailureMessage);
        return 1;
    }
    ShowWindow(main->window, showCommand);
    UpdateWindow(main->window);
    SetFocus(main->controls.readingView);
    OpenCommandLinePath(*main);
    return RunMessageLoop(*main);
}

}  // namespace

int RunApplication(HINSTANCE instance, int showCommand) {
    const HRESULT ole = OleInitialize(nullptr);
    // The rich-edit classes come from this library; it stays loaded until the process ends.
    const HMODULE richEdit = LoadLibraryExW(L"msftedit.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    const BOOL commonControls = InitCommonControlsEx(&controls);
    if (FAILED(ole) || richEdit == nullptr || !commonControls) {
        ShowStartupFailure(L"Could not start Windows document controls.");
        if (SUCCEEDED(ole)) OleUninitialize();
        return 1;
    }
    int exitCode = 1;
    try {
        exitCode = RunMainWindow(instance, showCommand);
    } catch (...) {
        // Only running out of memory gets here, before the window exists.
        ShowStartupFailure(WindowFailureMessage);
    }
    OleUninitialize();
    return exitCode;
}

}  // namespace wendle
