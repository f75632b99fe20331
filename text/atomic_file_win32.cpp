#include <objbase.h>
#include <windows.h>

#include <algorithm>

#include "text/atomic_file.h"
#include "text/errors.h"
#include "text/file_handle_win32.h"

namespace wendle {
namespace {

std::u16string NewGuidText() {
    GUID guid{};
    CheckHResult(CoCreateGuid(&guid), "Could not name the temporary output");
    wchar_t text[39] = {};
    StringFromGUID2(guid, text, 39);
    return std::u16string(reinterpret_cast<const char16_t*>(text), 38);
}

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// Writes, flushes and closes; returns 0 or the Windows error code of the step
// that failed.
DWORD WriteAndClose(FileHandle file, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min(bytes.size() - done, AtomicWriteChunkBytes));
        DWORD written = 0;
        if (!WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr)) return GetLastError();
        if (written == 0) return ERROR_WRITE_FAULT;
        done += written;
    }
    if (!FlushFileBuffers(file.get())) return GetLastError();
    return 0;
}

}  // namespace

void WriteFileAtomically(const std::u16string& target, std::string_view bytes) {
    const std::u16string temporary = TemporaryPathFor(target, NewGuidText());
    FileHandle file(CreateFileW(Wide(temporary), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) ThrowLastSystemError("Could not create a file in this folder");
    DWORD error = WriteAndClose(std::move(file), bytes);
    if (error == 0 &&
        !MoveFileExW(Wide(temporary), Wide(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
    }
    if (error != 0) {
        DeleteFileW(Wide(temporary));
        ThrowSystemError("Could not save the output file", error);
    }
}

}  // namespace wendle
