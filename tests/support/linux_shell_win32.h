// Linux commands started from a test under Wine.
#pragma once

#include <chrono>
#include <string>

namespace wendle::testing {

// Runs command with the Linux shell and waits for it, at most timeout: true
// when it exited with 0. Wine starts Linux programs but gives no handle to
// wait on, so the shell leaves the exit status in a file. Standard output
// goes where the command sends it, or else nowhere. The command may not
// hold a double quote.
bool RunLinuxShell(const std::string& command, std::chrono::milliseconds timeout);

}  // namespace wendle::testing
