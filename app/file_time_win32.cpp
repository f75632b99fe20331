#include <windows.h>

#include "app/file_time.h"
#include "text/unique_handle_win32.h"
#include "text/wide_text_win32.h"

namespace wendle {

std::int64_t ReadLastWriteTime(const std::u16string& path) noexcept {
    // Opening the file (not querying the name) follows symbolic links;
    // FILE_FLAG_BACKUP_SEMANTICS lets a folder name fail later, not here.
    const UniqueFile file(CreateFileW(WideText(path), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return UnreadableFileTime;
    FILETIME written{};
    if (!GetFileTime(file.get(), nullptr, nullptr, &written)) return UnreadableFileTime;
    const std::uint64_t ticks = (std::uint64_t{written.dwHighDateTime} << 32) | written.dwLowDateTime;
    return static_cast<std::int64_t>(ticks);
}

}  // namespace wendle
