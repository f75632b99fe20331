/*
 * Words a file-system failure for the user, with the path encoded as UTF-8, and passes text and
 * code to SystemError.
 */
#include "app/file_system_error.h"

#include <utility>

#include "text/utf8.h"

namespace wendle {
namespace {

std::string Describe(std::string_view what, std::string_view operation, std::u16string_view path) {
    std::string message(what);
    message += " (";
    message += operation;
    message += " \"";
    message += EncodeUtf8(path);
    message += "\")";
    return message;
}

}  // namespace

// The base is initialised before the members, so Describe has read path before path_ moves it
// away.
FileSystemError::FileSystemError(std::string_view what, std::string_view operation, std::u16string path,
                                 std::uint32_t code)
    : SystemError(Describe(what, operation, path), code), operation_(operation), path_(std::move(path)) {}

}  // namespace wendle
