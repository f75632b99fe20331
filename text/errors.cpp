/*
 * Turns failure codes into exceptions: system codes become a SystemError with the description
 * looked up at construction, while a failed HRESULT becomes a plain std::runtime_error, which a
 * handler for SystemError does not catch.
 */
#include "text/errors.h"

#include <string>

namespace wendle {
namespace {

std::string SystemErrorText(std::string_view message, std::uint32_t code) {
    std::string text(message);
    text += ": ";
    text += SystemErrorDescription(code);
    return text;
}

}  // namespace

std::string SystemErrorDescription(std::uint32_t code) {
    return FindSystemErrorDescription(code).value_or("unknown error");
}

SystemError::SystemError(std::string_view message, std::uint32_t code)
    : std::runtime_error(SystemErrorText(message, code)), code_(code) {}

void ThrowSystemError(std::string_view message, std::uint32_t code) {
    throw SystemError(message, code);
}

// Call straight after the failure, since another system call may replace the code.
void ThrowLastSystemError(std::string_view message) {
    throw SystemError(message, LastSystemErrorCode());
}

void CheckHResult(std::int32_t hr, std::string_view message) {
    if (hr >= 0) return;
    std::string text(message);
    text += " (error ";
    // Unsigned, so E_FAIL (0x80004005) reads 2147500037, not -2147467259.
    text += std::to_string(static_cast<std::uint32_t>(hr));
    text += ")";
    throw std::runtime_error(text);
}

}  // namespace wendle
