/*
 * Runs a command through the Linux shell and learns its result by polling a status file in a
 * folder made for that one call. The folder is removed before returning, whatever the outcome.
 */
#include "tests/support/linux_shell_win32.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "tests/support/test_files.h"
#include "text/unique_handle_win32.h"

namespace wendle::testing {

bool RunLinuxShell(const std::string& command, std::chrono::milliseconds timeout) {
    // Together with the process id, the counter keeps calls from parallel threads and processes in
    // separate folders.
    static std::atomic<int> counter = 0;
    const std::string folder = FreshFolder("linux-shell-" + std::to_string(GetCurrentProcessId()) + "-" +
                                           std::to_string(++counter));
    const std::string marker = folder + "/status";
    std::wstring commandLine = L"/bin/sh -c \"{ ";
    for (const char c : command + "; } >/dev/null; echo $? > '" + marker + "'") commandLine += static_cast<wchar_t>(c);
    commandLine += L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return false;
    }
    const UniqueKernelHandle thread(process.hThread);
    const UniqueKernelHandle shell(process.hProcess);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string status;
    // echo ends the status with a newline, so a file without one is not finished yet.
    while (status.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        status = Exists(marker) ? ReadBytes(marker) : std::string();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    // After a timeout the status has no newline, so this is false too.
    return status == "0\n";
}

}  // namespace wendle::testing
