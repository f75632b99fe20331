#include <objbase.h>
#include <windows.h>

#include <algorithm>

#include "text/atomic_file.h"
#include "text/errors.h"
#include "text/unique_handle_win32.h"
#include "text/wide_text_win32.h"

namespace wendle {
namespace {

std::u16string NewGuidText() {
    GUID guid{};
    CheckHResult(CoCreateGuid(&guid), "Could not name the temporary output");
    wchar_t text[39] = {};
    StringFromGUID2(guid, text, 39);
    return std::u16string(Utf16View(text, 38));
}

// Writes, flushes and closes; returns 0 or the Windows error code of the step
// that failed.
DWORD WriteAndClose(UniqueFile file, std::string_view bytes) {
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
    UniqueFile file(CreateFileW(WideText(temporary), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) ThrowLastSystemError("Could not create a file in this folder");
    DWORD error = WriteAndClose(std::move(file), bytes);
    if (error == 0 &&
        !MoveFileExW(WideText(temporary), WideText(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
    }
    if (error != 0) {
        DeleteFileW(WideText(temporary));
        ThrowSystemError("Could not save the output file", error);
    }
}

}  // namespace wendle
