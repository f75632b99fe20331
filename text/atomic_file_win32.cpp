/*
 * Writes a file through a temporary neighbour that takes the target's place by a move. Bytes flow
 * from the caller's function through ChunkedWriter into WriteFile, and the file is then flushed,
 * closed and moved. A step that fails throws, and the cleanup guard deletes the temporary file
 * during unwinding.
 */
#include <objbase.h>
#include <windows.h>

#include <algorithm>
#include <functional>

#include "text/atomic_file.h"
#include "text/errors.h"
#include "text/unique_handle_win32.h"
#include "text/wide_text_win32.h"

namespace wendle {
namespace {

std::u16string NewGuidText() {
    GUID guid{};
    CheckHResult(CoCreateGuid(&guid), "Could not name the temporary output");
    // A GUID in registry form is 38 characters, braces included; the 39th element holds the
    // closing null, which the view leaves out.
    wchar_t text[39] = {};
    StringFromGUID2(guid, text, 39);
    return std::u16string(Utf16View(text, 38));
}

// Deletes the temporary file unless it has been moved over the target.
struct DeleteUnlessKept {
    const std::u16string& path;
    bool kept = false;
    ~DeleteUnlessKept() {
        if (!kept) DeleteFileW(WideText(path));
    }
};

}  // namespace

void WriteFileAtomically(const std::u16string& target, std::string_view bytes) {
    WriteFileAtomicallyInPieces(target, [bytes](const BytePieces& add) { add(bytes); });
}

void WriteFileAtomicallyInPieces(const std::u16string& target, const std::function<void(const BytePieces&)>& write) {
    const std::u16string temporary = TemporaryPathFor(target, NewGuidText());
    // Declared outside the block that owns the handle, so on an exception the file is closed
    // before the guard deletes it.
    DeleteUnlessKept cleanup{temporary};
    {
        UniqueFile file(CreateFileW(WideText(temporary), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            cleanup.kept = true;  // never created: nothing of ours to delete
            ThrowLastSystemError("Could not create a file in this folder");
        }
        ChunkedWriter chunks([&file](std::string_view chunk) {
            std::size_t done = 0;
            while (done < chunk.size()) {
                const DWORD part = static_cast<DWORD>(std::min(chunk.size() - done, AtomicWriteChunkBytes));
                DWORD written = 0;
                if (!WriteFile(file.get(), chunk.data() + done, part, &written, nullptr)) {
                    ThrowLastSystemError("Could not save the output file");
                }
                // A successful write of zero bytes would leave done unchanged and repeat forever,
                // so it counts as a failure.
                if (written == 0) ThrowSystemError("Could not save the output file", ERROR_WRITE_FAULT);
                done += written;
            }
        });
        write([&chunks](std::string_view piece) { chunks.Add(piece); });
        // Sends the last partial chunk, which must reach the file before its buffers are forced to
        // disk.
        chunks.Flush();
        if (!FlushFileBuffers(file.get())) ThrowLastSystemError("Could not save the output file");
    }
    // Closed before the move: an open file cannot be renamed over the target.
    if (!MoveFileExW(WideText(temporary), WideText(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ThrowLastSystemError("Could not save the output file");
    }
    cleanup.kept = true;
}

}  // namespace wendle
