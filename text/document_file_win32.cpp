/*
 * Opens the file, checks its size, then fills one string with a single read. Every failed step
 * raises a std::runtime_error with one of the header's messages, and the handle's owner closes the
 * file on each way out.
 */
#include <windows.h>

#include <stdexcept>

#include "text/document_file.h"
#include "text/document_text.h"
#include "text/unique_handle_win32.h"
#include "text/wide_text_win32.h"

namespace wendle {

std::string ReadDocumentFile(const std::u16string& path) {
    const UniqueFile file(CreateFileW(WideText(path), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw std::runtime_error(OpenFailedMessage);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) throw std::runtime_error(ReadFailedMessage);
    // Tested before the buffer is allocated; the limit also keeps the size within the DWORD that
    // ReadFile takes.
    if (static_cast<unsigned long long>(size.QuadPart) > MaxDocumentBytes) {
        throw std::runtime_error(TooLargeMessage);
    }
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    if (bytes.empty()) return bytes;
    DWORD read = 0;
    // A file that shrank after its size was taken gives a short read, which counts as a failure.
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
        read != bytes.size()) {
        throw std::runtime_error(ReadFailedMessage);
    }
    return bytes;
}

}  // namespace wendle
