/*
 * Holds the decisions about the user guide without calling the system; the query results come in
 * as arguments. CheckedModulePath validates the executable's path, and UserGuidePathBeside
 * replaces its file name with the guide's. RequireUserGuide then judges the status found for that
 * path.
 */
#include "app/user_guide.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "app/file_system_error.h"

namespace wendle {

std::u16string CheckedModulePath(std::u16string_view buffer, std::uint32_t length) {
    if (length == 0 || length >= ModulePathCapacity || length > buffer.size()) {
        throw std::runtime_error(std::string(ProgramNotLocatedMessage));
    }
    return std::u16string(buffer.substr(0, length));
}

std::u16string UserGuidePathBeside(std::u16string_view executablePath) {
    const auto separator = executablePath.find_last_of(u"\\/");
    std::u16string path;
    // "C:\App\w.exe" keeps "C:\App\", separator included; a path without a separator leaves just
    // the guide's name, relative to the current folder.
    if (separator != std::u16string_view::npos) {
        path = executablePath.substr(0, separator + 1);
    }
    path += UserGuideFileName;
    return path;
}

bool IsMissingPathError(std::uint32_t code) noexcept {
    // File or path not found, network path not found or gone, invalid name,
    // bad path name, invalid folder name.
    constexpr std::array<std::uint32_t, 7> missing{2, 3, 53, 64, 123, 161, 267};
    return std::find(missing.begin(), missing.end(), code) != missing.end();
}

void RequireUserGuide(const FileStatus& status, const std::u16string& path) {
    // Errors such as 5 (access denied) leave here with their code, so an error that reaches the
    // next test means a missing guide.
    if (status.error != 0 && !IsMissingPathError(status.error)) {
        throw FileSystemError(UserGuideUncheckedMessage, "status", path, status.error);
    }
    if (status.error != 0 || !status.regularFile) {
        throw std::runtime_error(std::string(UserGuideMissingMessage));
    }
}

}  // namespace wendle
