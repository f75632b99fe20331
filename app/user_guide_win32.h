// Finding the installed user guide on Windows.
#pragma once

#include <string>

#include "app/user_guide.h"

namespace wendle {

// The running executable's full path; raises ProgramNotLocatedMessage.
std::u16string ExecutablePath();

// The status of the file at path, links followed.
FileStatus QueryFileStatus(const std::u16string& path);

// The guide beside executablePath when it is a regular file; otherwise the
// errors of RequireUserGuide.
std::u16string LocateUserGuideBeside(std::u16string_view executablePath);

}  // namespace wendle
