// A failed file-system operation on one path: the operation's name, the
// system error code and the path, in a message meant for the user.
#pragma once

#include <string>
#include <string_view>

#include "text/errors.h"

namespace wendle {

class FileSystemError : public SystemError {
public:
    // The message reads: what (operation "path"): the system's description of code.
    FileSystemError(std::string_view what, std::string_view operation, std::u16string path, std::uint32_t code);

    const std::string& operation() const noexcept { return operation_; }
    const std::u16string& path() const noexcept { return path_; }

private:
    std::string operation_;
    std::u16string path_;
};

}  // namespace wendle
