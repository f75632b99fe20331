// wendle-export on Windows: arguments come as UTF-16 from the command line;
// standard output takes raw bytes, a console gets messages as UTF-16.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "text/com_apartment_win32.h"
#include "text/document_file.h"
#include "text/errors.h"
#include "text/read_to_end_win32.h"
#include "text/unique_handle_win32.h"
#include "text/utf8.h"
#include "text/wide_text_win32.h"
#include "tools/export/export_command.h"
#include "tools/export/free_before_exit.h"

namespace {

class WindowsConsole final : public wendle::ExportConsole {
public:
    bool EndsProcessAfterCommand() const override { return !wendle::FreeMemoryBeforeExit; }

    // The handle is looked up at each use and stays owned by the process, so nothing here closes
    // it.
    std::string ReadStandardInput(std::size_t limit) override {
        return wendle::ReadHandleToEnd(GetStdHandle(STD_INPUT_HANDLE), limit);
    }

    void WriteStandardOutput(std::string_view bytes) override {
        if (!WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes)) {
            wendle::ThrowLastSystemError("Could not write the output");
        }
    }

    void WriteStandardError(std::string_view utf8) override {
        const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
        DWORD mode = 0;
        // Succeeds only for a console; an error stream redirected to a file or pipe fails here and
        // gets the UTF-8 bytes unchanged below.
        if (GetConsoleMode(error, &mode)) {
            // A console shows UTF-16 correctly whatever its code page.
            try {
                // When decoding throws, the empty handler lets control reach the raw write below,
                // so the message still goes out.
                const std::u16string text = wendle::DecodeUtf8(utf8);
                DWORD written = 0;
                WriteConsoleW(error, wendle::WideChars(text), static_cast<DWORD>(text.size()), &written, nullptr);
                return;
            } catch (const std::exception&) {
            }
        }
        // The result is dropped, since a failure to write an error message has nowhere to be
        // reported.
        WriteAll(error, utf8);
    }

private:
    static bool WriteAll(HANDLE handle, std::string_view bytes) {
        while (!bytes.empty()) {
            // WriteFile counts in a DWORD, which a size_t can exceed, so the bytes go out in
            // pieces of at most 1 MiB: 2.5 MiB takes at least three calls.
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
            DWORD written = 0;
            if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return false;
            // A write that succeeds with no bytes would repeat forever. It counts as a failure,
            // with an error code set for the exception that WriteStandardOutput raises.
            if (written == 0) {
                SetLastError(ERROR_WRITE_FAULT);
                return false;
            }
            bytes.remove_prefix(written);
        }
        return true;
    }
};

}  // namespace

// The COM apartment is declared first and so destroyed last, after the command has run and the
// other locals are gone.
int main() {
    // The Word export creates the system's packaging objects, which need COM
    // on this thread.
    const wendle::ComApartment com;
    WindowsConsole console;
    int count = 0;
    const wendle::UniqueLocalMemory<LPWSTR> argv(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!argv) {
        console.WriteStandardError("wendle-export: could not read the command line\n");
        return wendle::ExitBadUsage;
    }
    std::vector<std::u16string> args;
    // Starts at 1 to skip the program name, as RunExportCommand expects.
    for (int i = 1; i < count; ++i) args.emplace_back(wendle::Utf16View(argv.get()[i]));
    return wendle::RunExportCommand(args, console);
}
