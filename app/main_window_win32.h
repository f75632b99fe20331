// The main window's state: one MainWindow for the life of the process,
// created before the window and handed to it as the creation parameter.
// Everything here runs on the UI thread.
//
// The state is grouped by who reads it: the child controls and fonts (the
// widgets), the Find dialog's exchange, the view state (view, zoom, DPI) and
// the document state (portable, app/document_state.h).
#pragma once

#include <windows.h>
#include <commdlg.h>
#include <richedit.h>
#include <shellapi.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/command_table.h"
#include "app/document_state.h"
#include "app/find_rules.h"
#include "app/lifecycle_decisions.h"
#include "app/export_kind.h"
#include "app/view_state.h"
#include "base/product.h"
#include "text/unique_handle_win32.h"
#include "text/wide_text_win32.h"

namespace wendle {

inline constexpr wchar_t MainWindowClassName[] = L"WendlesmarchMarkdown.Window";
inline constexpr int ApplicationIconId = 101;

enum class FileDialogKind : std::uint8_t { Open, Save };

// The four children of the main window.
struct ChildControls {
    HWND readingView = nullptr;  // read-only rich edit with the rendered document
    HWND editor = nullptr;       // plain-text rich edit with the Markdown source
    HWND openButton = nullptr;
    HWND exportButton = nullptr;
};

// Created at WM_CREATE and on a DPI change; the header and status bands
// use the first two, both header buttons the third.
struct ChromeFonts {
    UniqueFont title;
    UniqueFont status;
    UniqueFont button;
};

// The modeless Find dialog and what it shares with the window.
struct FindState {
    HWND dialog = nullptr;        // non-null while the dialog exists
    std::uint32_t message = 0;    // the registered "commdlg_FindReplace" message
    FINDREPLACEW request{};
    std::array<wchar_t, 256> what{};
};

struct MainWindow {
    explicit MainWindow(HINSTANCE moduleInstance) noexcept : instance(moduleInstance) {}
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HINSTANCE instance = nullptr;
    HWND window = nullptr;  // stored during WM_NCCREATE
    ChildControls controls;
    ChromeFonts fonts;
    UniqueAccelerators accelerators;
    FindState find;
    ViewState view;
    DocumentState document;

    // Routing of every message after WM_NCCREATE (text/window_procedure_win32.h).
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The shell's one error display: a message box over the main window.
    void ShowError(std::string_view utf8Message) const noexcept;

    std::int32_t Scale(std::int32_t length) const noexcept;

    // The view the user sees: the editor in source mode, else the Reading view.
    HWND ActiveView() const noexcept;

    // Commands (command_execution_win32.cpp, menu_bar_win32.cpp).
    void ExecuteCommand(std::uint16_t id);
    void SetZoom(std::int32_t delta);
    void UpdateMenuState(HMENU popup) const;

    // Views (views_win32.cpp).
    void ShowView(DocumentView wanted);
    void RefreshReadingView();

    // Document lifecycle (document_lifecycle_win32.cpp, file_dialog_win32.cpp).
    // ShowFileDialog returns the chosen full path, or empty when cancelled.
    std::u16string ShowFileDialog(FileDialogKind kind, std::u16string_view extension, std::u16string_view typeName);
    bool ConfirmDiscard();
    void NewDocument();
    void OpenDocument();
    void OpenPath(const std::u16string& fullPath);
    bool SaveDocument(SaveMode mode);
    void DisplayDocument(DocumentText text, std::u16string newPath, DocumentView shown);
    void UpdateTitle();

    // Commands whose bodies live with their own features (Format edits, Find,
    // links, exports, the About box and the user guide).
    void WrapSelection(const WrapMarkers& markers);
    void PrefixLines(const LinePrefix& prefix);
    void OpenFind();
    void FindNext(SearchDirection direction);
    void OnFindMessage(const FINDREPLACEW& request);
    LRESULT OnLinkNotify(const ENLINK& link);  // 1 when handled
    void ExportDocument(ExportKind kind);
    void ShowAbout();
    void OpenUserGuide();

private:
    LRESULT OnCreate();
    bool CreateChildControls();
    void ConfigureChildControls();
    void BuildMenuBar();
    void CreateFonts();
    void LayoutChildren();
    void OnDpiChanged(WPARAM wParam, LPARAM lParam);
    void OnSetFocus();
    void OnGetMinMaxInfo(MINMAXINFO& info) const;
    void OnCommand(WPARAM wParam, LPARAM lParam);
    LRESULT OnNotify(WPARAM wParam, LPARAM lParam);
    // What a command row's effect does (command_execution_win32.cpp).
    void Run(FileCommand command);
    void Run(EditCommand command);
    void Run(ViewChange change);
    void Run(ZoomChange change);
    void Run(const WrapMarkers& markers);
    void Run(const LinePrefix& prefix);
    void Run(WindowCommand command);
    void ShowExportPopup();
    void CycleFocus();
    void OnEditorChange();
    void OnClose();
    void OnDropFiles(HDROP drop);
    int Ask(std::u16string_view question, UINT buttons) const;

    // Painted chrome (chrome_painting_win32.cpp).
    void PaintChrome();
    void DrawHeaderButton(const DRAWITEMSTRUCT& item) const;
};

// The window class's procedure.
LRESULT CALLBACK MainWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

// The whole text of a rich-edit control, each paragraph ended by CR.
std::u16string GetControlText(HWND control);

// The accelerator table of the message loop; empty if it cannot be created.
UniqueAccelerators CreateMainAccelerators();

}  // namespace wendle
