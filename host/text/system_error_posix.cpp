/*
 * Turns errno values into message text that is never empty and ends in no line break.
 */
#include <cerrno>
#include <system_error>

#include "text/errors.h"

namespace wendle {

std::string SystemErrorDescription(std::uint32_t code) {
    std::string text = std::generic_category().message(static_cast<int>(code));
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    return text.empty() ? std::string("unknown error") : text;
}

// Call it before anything else can change errno.
std::uint32_t LastSystemErrorCode() noexcept { return static_cast<std::uint32_t>(errno); }

}  // namespace wendle
