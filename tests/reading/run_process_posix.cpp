/*
 * Starts programs with posix_spawn, their standard streams redirected to files, and collects how
 * they ended. StartProcess returns once the child is launched and leaves waiting for it to its
 * caller. RunProcess builds on it: it waits for the child and only then reads the two captured
 * files, so the output is complete.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "tests/reading/run_process.h"

extern char** environ;

namespace wendle::testing {
namespace {

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int StartProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::filesystem::path& stdinFile, const std::filesystem::path& outPath,
                 const std::filesystem::path& errPath, char* const* environment) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, stdinFile.empty() ? "/dev/null" : stdinFile.c_str(),
                                     O_RDONLY, 0);
    // Without an action for descriptor 1 the child inherits this process's standard output.
    if (!outPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    // argv points into these strings, so the vector must be complete before the pointers are taken
    // and must outlive the spawn call.
    std::vector<std::string> all{program.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(),
                                    environment != nullptr ? environment : environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself instead of setting errno.
    if (spawned != 0) {
        throw std::runtime_error("could not start " + program.string() + ": " +
                                 std::generic_category().message(spawned));
    }
    return pid;
}

ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& stdinFile, const std::filesystem::path& scratch) {
    const std::filesystem::path outPath = scratch / "stdout.bin";
    const std::filesystem::path errPath = scratch / "stderr.bin";
    const pid_t pid = StartProcess(program, args, stdinFile, outPath, errPath);
    int status = 0;
    // A signal handler can interrupt the wait before the child has ended, so EINTR means waiting
    // again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ProcessResult result;
    // Death by a signal is reported the way shells do it: SIGKILL, number 9, gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadWhole(outPath);
    result.err = ReadWhole(errPath);
    return result;
}

std::filesystem::path CurrentExecutable() { return std::filesystem::read_symlink("/proc/self/exe"); }

}  // namespace wendle::testing
