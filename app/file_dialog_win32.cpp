// The system's file open and save dialogs, with the program's file types,
// default extension, starting name and folder.
#include <windows.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <stdexcept>
#include <vector>

#include "app/lifecycle_decisions.h"
#include "app/main_window_win32.h"

namespace wendle {

namespace {

using Microsoft::WRL::ComPtr;


// The specs hold bare pointers into saveName and savePattern, so both strings must outlive the
// SetFileTypes call. An open dialog ignores them and offers the fixed list instead.
void SetFileTypes(IFileDialog& dialog, FileDialogKind kind, const std::u16string& saveName,
                  const std::u16string& savePattern) {
    std::vector<COMDLG_FILTERSPEC> specs;
    if (kind == FileDialogKind::Save) {
        specs.push_back({WideText(saveName), WideText(savePattern)});
    } else {
        // The definitions are literals, so every view is terminated.
        for (const FileType& type : OpenDialogFileTypes()) specs.push_back({WideChars(type.name), WideChars(type.pattern)});
    }
    dialog.SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
}

// Starts a save dialog at the document's folder, unless the folder cannot be
// named as a shell item; then the dialog picks its own.
void SetStartFolder(IFileDialog& dialog, const std::u16string& folder) {
    if (folder.empty()) return;
    ComPtr<IShellItem> item;
    if (SUCCEEDED(SHCreateItemFromParsingName(WideText(folder), nullptr, IID_PPV_ARGS(&item)))) {
        dialog.SetFolder(item.Get());
    }
}

}  // namespace

// Returns an empty string when the user cancels and throws when the dialog fails, so callers take
// empty to mean "stop, nothing chosen". COM must already be initialised on the calling thread.
std::u16string MainWindow::ShowFileDialog(FileDialogKind kind, std::u16string_view extension,
                                          std::u16string_view typeName) {
    const bool save = kind == FileDialogKind::Save;
    ComPtr<IFileDialog> dialog;
    const HRESULT created = CoCreateInstance(save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr,
                                             CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog));
    if (FAILED(created)) throw std::runtime_error(FilePickerUnavailableMessage);

    // The dialog's own default options are read first and added to, since SetOptions replaces the
    // whole set.
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // FOS_NOCHANGEDIR keeps browsing from moving the process's current directory.
    // FOS_FORCEFILESYSTEM restricts the choice to items with a file-system path, which
    // SIGDN_FILESYSPATH needs below.
    options |= FOS_NOCHANGEDIR | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST;
    options |= save ? FOS_OVERWRITEPROMPT : FOS_FILEMUSTEXIST;
    dialog->SetOptions(options);

    // A string_view promises no terminator, so the dialog gets pointers into owned copies.
    const std::u16string ext(extension);
    const std::u16string name(typeName);
    const std::u16string pattern = SavePattern(extension);
    SetFileTypes(*dialog.Get(), kind, name, pattern);
    dialog->SetDefaultExtension(WideText(ext));
    if (save) {
        // The proposed name is a stem without extension; the default extension completes it. The
        // same start thus serves saving as md and exporting as docx or pdf.
        const SaveDialogStart start = SaveDialogStartFor(document.path);
        dialog->SetFileName(WideText(start.fileName));
        SetStartFolder(*dialog.Get(), start.folder);
    }

    const HRESULT shown = dialog->Show(window);
    // Cancelling is reported as a failure code, so it has to be tested before FAILED or it would
    // raise an error.
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return {};
    if (FAILED(shown)) throw std::runtime_error(FilePickerFailedMessage);

    ComPtr<IShellItem> result;
    // The shell allocates the path, and this owner frees it on return, after the result string has
    // been built from it.
    UniqueCoTaskMemory<wchar_t> chosen;
    if (FAILED(dialog->GetResult(&result)) || FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, chosen.out()))) {
        throw std::runtime_error(NoFileSystemPathMessage);
    }
    return std::u16string(Utf16View(chosen.get()));
}

}  // namespace wendle
