#include "tools/export/export_command.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>

#include "base/product.h"
#include "markdown/markdown_parser.h"
#include "text/atomic_file.h"
#include "text/document_file.h"
#include "text/document_text.h"
#include "text/utf8.h"

#ifndef WENDLE_VERSION
// Has to be a string literal, because ExportVersionText joins it to the literals beside it.
#define WENDLE_VERSION "0"
#endif

namespace wendle {
namespace {

constexpr std::string_view Program = "wendle-export";

std::string FormatNames(std::string_view separator) {
    std::string names;
    for (const ExportFormat& format : ExportFormats()) {
        if (!names.empty()) names += separator;
        names += format.name;
    }
    return names;
}

ExportCommandLine BadUsage(std::string problem) {
    ExportCommandLine line;
    line.action = ExportAction::BadUsage;
    line.problem = std::move(problem);
    return line;
}

std::string Quoted(std::u16string_view text) {
    std::string quoted(1, '\'');
    quoted += EncodeUtf8(text);
    quoted += '\'';
    return quoted;
}

constexpr char16_t ReplacementCharacter = u'\uFFFD';

// substr stops at the end of the text, so a text shorter than the prefix compares unequal and does
// not throw.
bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

ExportCommandLine ParseExportCommandLine(const std::vector<std::u16string>& args) {
    std::vector<std::u16string> operands;
    std::u16string formatName;
    bool formatGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::u16string& arg = args[i];
        if (optionsEnded || arg == StandardStream || !StartsWith(arg, u"-")) {
            operands.push_back(arg);
        } else if (arg == u"--") {
            optionsEnded = true;
        } else if (arg == u"--help" || arg == u"-h") {
            ExportCommandLine line;
            line.action = ExportAction::Help;
            return line;
        } else if (arg == u"--version") {
            ExportCommandLine line;
            line.action = ExportAction::Version;
            return line;
        } else if (arg == u"--to") {
            if (i + 1 == args.size()) return BadUsage("--to needs a format (" + FormatNames("|") + ")");
            formatName = args[++i];
            formatGiven = true;
        } else if (StartsWith(arg, u"--to=")) {
            formatName = arg.substr(5);
            formatGiven = true;
        } else {
            return BadUsage("unknown option " + Quoted(arg));
        }
    }
    if (operands.size() < 2) {
        return BadUsage(operands.empty() ? "missing INPUT and OUTPUT" : "missing OUTPUT");
    }
    if (operands.size() > 2) return BadUsage("too many arguments, starting at " + Quoted(operands[2]));

    ExportCommandLine line;
    line.action = ExportAction::Export;
    line.input = operands[0];
    line.output = operands[1];
    // A command line that could not carry a character of a name (bytes that
    // are not UTF-8, passed to the Windows program by a POSIX shell; a console
    // in another code page) hands the name over with U+FFFD in its place.
    // Writing that name would report success for a file nobody asked for.
    if (line.output.find(ReplacementCharacter) != std::u16string::npos) {
        return BadUsage("the output name " + Quoted(line.output) +
                        " holds U+FFFD, the mark of a character lost before it reached the program");
    }
    if (formatGiven) {
        line.format = FindExportFormatByName(formatName);
        if (line.format == nullptr) {
            return BadUsage("unknown format " + Quoted(formatName) + " (formats: " + FormatNames(", ") + ")");
        }
    } else if (line.output == StandardStream) {
        line.format = &ExportFormats().front();  // standard output defaults to Rich Text
    } else {
        line.format = FindExportFormatForPath(line.output);
        if (line.format == nullptr) {
            return BadUsage("cannot tell the format of " + Quoted(line.output) +
                            " from its extension; give --to " + FormatNames("|"));
        }
    }
    if (line.output == StandardStream && line.format->bytes == nullptr) {
        return BadUsage(std::string(line.format->name) + " cannot be written to standard output");
    }
    return line;
}

std::string ExportHelpText() {
    std::string text;
    text += "Usage: wendle-export [--to FORMAT] INPUT OUTPUT\n";
    text += "Converts the Markdown file INPUT and writes the result to OUTPUT.\n\n";
    text += "  --to FORMAT  the format to write; without it, OUTPUT's extension decides\n";
    text += "  --help       show this text and exit\n";
    text += "  --version    show the version and exit\n\n";
    text += "INPUT - reads standard input; OUTPUT - writes standard output (Rich Text\n";
    text += "unless --to says otherwise). OUTPUT is replaced only once it is complete.\n\n";
    text += "Formats:\n";
    for (const ExportFormat& format : ExportFormats()) {
        text += "  ";
        text += format.name;
        // Pads the name to a column: one of three characters gets three spaces, one of six still
        // gets one.
        text += std::string(std::max<std::size_t>(1, 6 - format.name.size()), ' ');
        text += format.extension;
        text += std::string(std::max<std::size_t>(1, 7 - format.extension.size()), ' ');
        text += format.description;
        text += '\n';
    }
    text += "\nExit status: 0 when the output was written, 1 when the conversion\n";
    text += "failed, 2 for a command line that could not be used.\n";
    return text;
}

std::string ExportVersionText() {
    return std::string(Program) + " (" WENDLE_PRODUCT_NAME ") " WENDLE_VERSION "\n";
}

namespace {

DocumentText LoadInput(const std::u16string& input, ExportConsole& console) {
    if (input != StandardStream) return LoadDocumentText(input);
    const std::string bytes = console.ReadStandardInput(MaxDocumentBytes);
    // Standard input has no file size to ask for in advance, so the bytes received are measured
    // here, and too many raise the same message as a file that is too large.
    if (bytes.size() > MaxDocumentBytes) throw std::runtime_error(TooLargeMessage);
    return DecodeDocumentBytes(bytes);
}

// How messages name a path; "-" names a standard stream.
std::string Shown(std::u16string_view path, std::string_view stream) {
    return path == StandardStream ? std::string(stream) : EncodeUtf8(path);
}

// "wendle-export: WHERE: message" on standard error.
void ReportFailure(ExportConsole& console, std::string_view where, std::string_view message) {
    // An empty where, as RunExportCommand passes, leaves out its part, and the message follows the
    // program name directly.
    std::string line(Program);
    line += ": ";
    if (!where.empty()) {
        line += where;
        line += ": ";
    }
    line += message;
    line += '\n';
    console.WriteStandardError(line);
}

// Everything one export builds; a large document is hundreds of thousands of
// separately allocated pieces.
struct ExportWork {
    DocumentText document;
    Document blocks;
    // Stays empty when the format streams its output or writes the file itself.
    std::string bytes;
};

// The finished file to standard output, or atomically to its path.
void Deliver(const std::u16string& output, std::string_view bytes, ExportConsole& console) {
    if (output == StandardStream) {
        console.WriteStandardOutput(bytes);
    } else {
        WriteFileAtomically(output, bytes);
    }
}

int Export(const ExportCommandLine& line, ExportConsole& console) {
    auto work = std::make_unique<ExportWork>();
    // A process that ends right after the command leaves the memory to the
    // system, which takes it back at once; freeing piece by piece costs as
    // much as a tenth of the export.
    struct KeepUntilExit {
        std::unique_ptr<ExportWork>& work;
        bool keep;
        ~KeepUntilExit() {
            if (keep) static_cast<void>(work.release());
        }
    } const keepUntilExit{work, console.EndsProcessAfterCommand()};

    // The stage that failed names the file the message is about.
    std::string where = Shown(line.input, "standard input");
    console.NoteFailureSubject(where);
    try {
        work->document = LoadInput(line.input, console);
        if (line.format->stream != nullptr) {
            // Parsed and written block by block: neither the document nor
            // the output is ever held whole. What fails here is the writing,
            // or the format refusing the document.
            where = Shown(line.output, "standard output");
        console.NoteFailureSubject(where);
            const std::u16string_view text = work->document.text;
            if (line.output == StandardStream) {
                line.format->stream(text, [&](std::string_view piece) { console.WriteStandardOutput(piece); });
            } else {
                WriteFileAtomicallyInPieces(line.output,
                                            [&](const BytePieces& add) { line.format->stream(text, add); });
            }
            return ExitSuccess;
        }
        if (line.format->writeMarkdownFile != nullptr) {
            // Written block by block as the parser goes: the document's model
            // is never held whole.
            where = Shown(line.output, "standard output");
        console.NoteFailureSubject(where);
            line.format->writeMarkdownFile(work->document.text, line.output);
            return ExitSuccess;
        }
        if (line.format->markdownBytes != nullptr) {
            // Built block by block as the parser goes: the document's model
            // is never held whole. Parsing never fails, so what fails here is
            // the building or the writing.
            where = Shown(line.output, "standard output");
        console.NoteFailureSubject(where);
            work->bytes = line.format->markdownBytes(work->document.text);
            std::u16string().swap(work->document.text);
            Deliver(line.output, work->bytes, console);
            return ExitSuccess;
        }
        work->blocks = ParseMarkdown(work->document.text);
        // The model holds everything the writers need.
        std::u16string().swap(work->document.text);
        where = Shown(line.output, "standard output");
        console.NoteFailureSubject(where);
        if (line.format->bytes == nullptr) {
            line.format->writeFile(work->blocks, line.output);
            return ExitSuccess;
        }
        work->bytes = line.format->bytes(work->blocks);
        Deliver(line.output, work->bytes, console);
        return ExitSuccess;
    } catch (const std::bad_alloc&) {
        ReportFailure(console, where, OutOfMemoryMessage);
    } catch (const std::exception& error) {
        ReportFailure(console, where, error.what());
    }
    return ExitConversionFailed;
}

}  // namespace

// Carries out the parsed command. Export reports failures of the conversion itself, so the catch
// below is for errors raised outside its own handlers, such as a failed write of the help text.
int RunExportCommand(const std::vector<std::u16string>& args, ExportConsole& console) {
    const ExportCommandLine line = ParseExportCommandLine(args);
    try {
        switch (line.action) {
        case ExportAction::Help:
            console.WriteStandardOutput(ExportHelpText());
            return ExitSuccess;
        case ExportAction::Version:
            console.WriteStandardOutput(ExportVersionText());
            return ExitSuccess;
        case ExportAction::BadUsage:
            // Goes to standard error, so that a caller reading standard output does not take the
            // complaint for converted text.
            console.WriteStandardError(std::string(Program) + ": " + line.problem + "\nTry '" +
                                       std::string(Program) + " --help' for more information.\n");
            return ExitBadUsage;
        case ExportAction::Export:
            return Export(line, console);
        }
    } catch (const std::exception& error) {
        ReportFailure(console, {}, error.what());
    }
    // Reached after a reported error, and also for an action that matches none of the cases.
    return ExitConversionFailed;
}

}  // namespace wendle
