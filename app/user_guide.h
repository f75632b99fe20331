// The user guide is a PDF installed beside the executable. These are the
// rules for finding it; user_guide_win32.cpp asks the system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/product.h"

namespace wendle {

inline constexpr std::u16string_view UserGuideFileName = u"" WENDLE_PRODUCT_NAME " User Guide.pdf";

// Units of the buffer that receives the executable's path.
inline constexpr std::uint32_t ModulePathCapacity = 32768;

inline constexpr std::string_view ProgramNotLocatedMessage = "Could not locate " WENDLE_PRODUCT_NAME ".";
inline constexpr std::string_view UserGuideMissingMessage =
    "The user guide is missing. Run the " WENDLE_PRODUCT_NAME " installer to restore it.";
inline constexpr std::string_view UserGuideUncheckedMessage = "The user guide could not be checked";

// The executable's path from the first `length` units of a buffer of
// ModulePathCapacity units. A length of 0 (the query failed) or of the whole
// capacity (the path was cut short) raises ProgramNotLocatedMessage.
std::u16string CheckedModulePath(std::u16string_view buffer, std::uint32_t length);

// The guide's path in the folder that holds executablePath.
std::u16string UserGuidePathBeside(std::u16string_view executablePath);

// System error codes that mean the path or its name does not exist or is not
// valid: the guide counts as missing, not as a failure to check it.
bool IsMissingPathError(std::uint32_t code) noexcept;

// What a status query of the guide's path found.
struct FileStatus {
    std::uint32_t error = 0;  // 0 when the query succeeded
    bool regularFile = false;
};

// Returns when the guide is a regular file. Otherwise raises
// UserGuideMissingMessage (absent, invalid name, or not a regular file, such
// as a folder) or a FileSystemError for "status" with the code and the path.
void RequireUserGuide(const FileStatus& status, const std::u16string& path);

}  // namespace wendle
