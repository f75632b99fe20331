/*
 * Runs a child whose standard streams are inheritable file handles, waits for it without a time
 * limit and then reads the captures from the scratch folder. Windows passes arguments as one
 * command line, so each one is quoted in a way that lets the child split the line into the same
 * strings again. The handles belong to an inner block that ends before the captures are read.
 */
#include <windows.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "tests/reading/run_process.h"
#include "text/unique_handle_win32.h"
#include "text/utf8.h"

namespace wendle::testing {
namespace {

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

UniqueFile Inheritable(const std::filesystem::path& path, bool write) {
    // TRUE marks the handle as inheritable; without it the child would not receive it, even though
    // CreateProcessW is told to inherit.
    SECURITY_ATTRIBUTES security{sizeof security, nullptr, TRUE};
    // Writing empties a capture left by an earlier run, while reading demands that the file
    // exists.
    UniqueFile handle(CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, &security,
                                  write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) throw std::runtime_error("could not open " + path.string());
    return handle;
}

// Quoting that CommandLineToArgvW undoes: backslashes double only before a
// quote.
std::wstring QuoteArgument(const std::wstring& arg) {
    // An empty argument needs its quotes, or it would vanish between two spaces.
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t ch : arg) {
        if (ch == L'\\') {
            ++backslashes;
            continue;
        }
        // For a\"b one backslash is pending at the quote, so 1 * 2 + 1 = 3 are written before it:
        // two stand for the backslash and one escapes the quote. Before other characters the count
        // stays as it is.
        quoted.append(ch == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += ch;
    }
    // The closing quote comes next, so trailing backslashes double here, or the last one would
    // escape it.
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

}  // namespace

ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& stdinFile, const std::filesystem::path& scratch) {
    const std::filesystem::path outPath = scratch / "stdout.bin";
    const std::filesystem::path errPath = scratch / "stderr.bin";
    const std::filesystem::path emptyPath = scratch / "stdin.bin";
    // OPEN_EXISTING below needs a file, so empty input is a real file of zero bytes.
    if (stdinFile.empty()) std::ofstream(emptyPath, std::ios::binary).flush();
    ProcessResult result;
    {
        const UniqueFile in = Inheritable(stdinFile.empty() ? emptyPath : stdinFile, false);
        const UniqueFile out = Inheritable(outPath, true);
        const UniqueFile err = Inheritable(errPath, true);

        std::wstring commandLine = QuoteArgument(program.wstring());
        for (const std::string& arg : args) {
            const std::u16string wide = DecodeUtf8(arg);
            commandLine += L' ';
            commandLine += QuoteArgument(std::wstring(wide.begin(), wide.end()));
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in.get();
        startup.hStdOutput = out.get();
        startup.hStdError = err.get();
        PROCESS_INFORMATION process{};
        // Under Wine on a loaded machine a start now and then fails for a
        // moment; a few tries keep that from failing a test about the program.
        bool started = false;
        DWORD error = 0;
        for (int attempt = 0; attempt < 5 && !started; ++attempt) {
            if (attempt > 0) Sleep(200);
            // CreateProcessW may write into the command line, so it gets the string's own mutable
            // buffer.
            started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                     nullptr, nullptr, &startup, &process) != FALSE;
            if (!started) error = GetLastError();
        }
        if (!started) {
            throw std::runtime_error("could not start " + program.string() + " (error " +
                                     std::to_string(error) + ")");
        }
        const UniqueKernelHandle processHandle(process.hProcess);
        const UniqueKernelHandle threadHandle(process.hThread);
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        // Codes above the int range turn negative: 0xC0000005 becomes -1073741819.
        result.exitCode = static_cast<int>(code);
    }
    result.out = ReadWhole(outPath);
    result.err = ReadWhole(errPath);
    return result;
}

std::filesystem::path CurrentExecutable() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // The returned length leaves out the terminator, so this cuts the zero filling off the path.
    path.resize(length);
    return path;
}

}  // namespace wendle::testing
