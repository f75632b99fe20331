// wendle-export on POSIX: arguments are UTF-8, streams are file descriptors.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/document_file.h"
#include "text/errors.h"
#include "text/utf8.h"
#include "tools/export/export_command.h"
#include "tools/export/free_before_exit.h"

namespace {

class PosixConsole final : public wendle::ExportConsole {
public:
    bool EndsProcessAfterCommand() const override { return !wendle::FreeMemoryBeforeExit; }

    std::string ReadStandardInput(std::size_t limit) override {
        std::string bytes;
        char buffer[65536];
        while (bytes.size() <= limit) {
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) wendle::ThrowLastSystemError(wendle::ReadFailedMessage);
            if (got == 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    }

    void WriteStandardOutput(std::string_view bytes) override {
        WriteAll(STDOUT_FILENO, bytes, "Could not write the output");
    }

    void WriteStandardError(std::string_view utf8) override {
        try {
            WriteAll(STDERR_FILENO, utf8, "");
        } catch (const std::exception&) {
            // Nowhere left to report it.
        }
    }

private:
    static void WriteAll(int fd, std::string_view bytes, const char* message) {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) wendle::ThrowLastSystemError(message);
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    PosixConsole console;
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) {
        try {
            args.push_back(wendle::DecodeUtf8(argv[i]));
        } catch (const std::exception&) {
            console.WriteStandardError("wendle-export: arguments must be UTF-8\n");
            return wendle::ExitBadUsage;
        }
    }
    return wendle::RunExportCommand(args, console);
}
