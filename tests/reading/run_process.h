// Runs a program to its end with standard input from a file and standard
// output and error captured, for testing command-line tools as processes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace wendle::testing {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// stdinFile empty: standard input is empty. scratch: a folder for the
// captured streams.
ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& stdinFile, const std::filesystem::path& scratch);

// The running test executable.
std::filesystem::path CurrentExecutable();

}  // namespace wendle::testing
