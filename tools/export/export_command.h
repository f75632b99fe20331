// wendle-export: a Markdown file to Rich Text (and the other export formats),
// as a command-line program. The command line is read into a plain value
// first, so that every decision about it is tested without a process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/export/export_formats.h"

namespace wendle {

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitConversionFailed = 1;
inline constexpr std::string_view OutOfMemoryMessage = "not enough memory to convert this document";
inline constexpr int ExitBadUsage = 2;

// "-" as INPUT reads standard input, as OUTPUT writes standard output.
inline constexpr std::u16string_view StandardStream = u"-";

enum class ExportAction { Export, Help, Version, BadUsage };

struct ExportCommandLine {
    ExportAction action = ExportAction::BadUsage;
    std::u16string input;
    std::u16string output;
    const ExportFormat* format = nullptr;
    std::string problem;  // for BadUsage: what is wrong, in UTF-8
};

// args: the arguments after the program name.
ExportCommandLine ParseExportCommandLine(const std::vector<std::u16string>& args);

std::string ExportHelpText();
std::string ExportVersionText();

// What the program reads and writes besides files; one per platform.
class ExportConsole {
public:
    virtual ~ExportConsole() = default;
    // The whole of standard input, stopping once more than limit bytes came.
    virtual std::string ReadStandardInput(std::size_t limit) = 0;
    // Raises a runtime error when the bytes cannot be written.
    virtual void WriteStandardOutput(std::string_view bytes) = 0;
    virtual void WriteStandardError(std::string_view utf8) = 0;
    // True when the process ends as soon as the command returns, so that the
    // export may leave its memory for the system to take back.
    virtual bool EndsProcessAfterCommand() const { return false; }
    // What a failure message names from now on: the input while it is read,
    // then the output (for a library that ends the process on a fatal error).
    virtual void NoteFailureSubject(std::string_view /*where*/) {}
};

// Runs the whole command; returns the exit status.
int RunExportCommand(const std::vector<std::u16string>& args, ExportConsole& console);

}  // namespace wendle
