#include "app/user_guide_win32.h"

#include <windows.h>

#include <vector>

#include "app/main_window_win32.h"
#include "text/unique_handle_win32.h"
#include "text/wide_text_win32.h"
#include "viewer/pdf_viewer_win32.h"

namespace wendle {

std::u16string ExecutablePath() {
    std::vector<wchar_t> buffer(ModulePathCapacity);
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), ModulePathCapacity);
    return CheckedModulePath(Utf16View(buffer.data(), buffer.size()), length);
}

FileStatus QueryFileStatus(const std::u16string& path) {
    // Opening for attributes only follows links and works for folders too
    // (backup semantics); the handle then describes the link's target.
    const UniqueFile file(CreateFileW(WideText(path), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return {GetLastError(), false};
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file.get(), &information)) return {GetLastError(), false};
    const bool folder = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return {0, !folder && GetFileType(file.get()) == FILE_TYPE_DISK};
}

std::u16string LocateUserGuideBeside(std::u16string_view executablePath) {
    std::u16string guide = UserGuidePathBeside(executablePath);
    RequireUserGuide(QueryFileStatus(guide), guide);
    return guide;
}

void MainWindow::OpenUserGuide() {
    // Every time a new viewer window; the guide never loads into the main window.
    OpenPdfViewer(instance, window, LocateUserGuideBeside(ExecutablePath()));
}

}  // namespace wendle
