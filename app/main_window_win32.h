// The main window's state: one MainWindow for the life of the process,
// created before the window and handed to it as the creation parameter.
// Everything here runs on the UI thread.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "markdown/document_model.h"
#include "text/document_text.h"
#include "text/unique_handle_win32.h"
#include "text/wide_text_win32.h"

namespace wendle {

inline constexpr wchar_t MainWindowClassName[] = L"WendlesmarchMarkdown.Window";
inline constexpr wchar_t ProductTitle[] = L"Wendlesmarch Markdown";
inline constexpr int ApplicationIconId = 101;

struct MainWindow {
    explicit MainWindow(HINSTANCE moduleInstance) noexcept : instance(moduleInstance) {}
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    HWND readingView = nullptr;
    HWND editor = nullptr;
    HWND openButton = nullptr;
    HWND exportButton = nullptr;
    HWND findDialog = nullptr;
    UniqueFont titleFont;
    UniqueFont statusFont;
    UniqueFont buttonFont;
    UniqueAccelerators accelerators;
    std::uint32_t findMessage = 0;
    FINDREPLACEW findReplace{};
    std::array<wchar_t, 256> findWhat{};
    std::uint32_t dpi = 96;
    std::int32_t zoom = 100;
    bool sourceMode = false;
    bool dirty = false;
    bool suppressChange = false;
    bool readingCurrent = true;
    DocumentText document;
    Document blocks;
    std::u16string path;
    std::int64_t lastWriteTime = 0;

    // Routing of every message after WM_NCCREATE (text/window_procedure_win32.h).
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The shell's one error display: a message box over the main window.
    void ShowError(std::string_view utf8Message) const noexcept;

    // Document display (document_display_win32.cpp).
    void OpenPath(const std::u16string& fullPath);
    void DisplayDocument(DocumentText text, std::u16string newPath, bool showSource);
    void ShowView(bool showSource);
    void UpdateTitle();

    std::int32_t Scale(std::int32_t length) const noexcept;

private:
    LRESULT OnCreate();
    bool CreateChildControls();
    void ConfigureChildControls();
    void CreateFonts();
    void LayoutChildren();
    void OnDpiChanged(WPARAM wParam, LPARAM lParam);
    void OnSetFocus();
    void OnGetMinMaxInfo(MINMAXINFO& info) const;

    // Painted chrome (chrome_painting_win32.cpp).
    void PaintChrome();
    void DrawHeaderButton(const DRAWITEMSTRUCT& item) const;
};

// The window class's procedure.
LRESULT CALLBACK MainWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

}  // namespace wendle
