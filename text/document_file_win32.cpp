#include <windows.h>

#include <stdexcept>

#include "text/document_file.h"
#include "text/document_text.h"
#include "text/read_to_end_win32.h"
#include "text/unique_handle_win32.h"
#include "text/wide_text_win32.h"

namespace wendle {

std::string ReadDocumentFile(const std::u16string& path) {
    const UniqueFile file(CreateFileW(WideText(path), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw std::runtime_error(OpenFailedMessage);
    // Read to the end whatever the size says: a pipe or a device tells none
    // (or fails to). The size of a file only spares a larger one the reading,
    // and sizes the first read.
    std::size_t reported = 0;
    if (GetFileType(file.get()) == FILE_TYPE_DISK) {
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(file.get(), &size)) throw std::runtime_error(ReadFailedMessage);
        if (static_cast<unsigned long long>(size.QuadPart) > MaxDocumentBytes) {
            throw std::runtime_error(TooLargeMessage);
        }
        reported = static_cast<std::size_t>(size.QuadPart);
    }
    std::string bytes = ReadHandleToEnd(file.get(), MaxDocumentBytes, reported);
    if (bytes.size() > MaxDocumentBytes) throw std::runtime_error(TooLargeMessage);
    return bytes;
}

}  // namespace wendle
