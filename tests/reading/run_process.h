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

#ifndef _WIN32
// Starts program with args and returns its process id: standard input from
// stdinFile (/dev/null when empty), output into outPath (this process's when
// empty), errors into errPath, and environment (null: this process's).
int StartProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::filesystem::path& stdinFile, const std::filesystem::path& outPath,
                 const std::filesystem::path& errPath, char* const* environment = nullptr);
#endif

// The running test executable.
std::filesystem::path CurrentExecutable();

}  // namespace wendle::testing
