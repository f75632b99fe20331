/*
 * Reads errno and turns an error code into the C library's message, stripped of trailing line
 * breaks; an empty message becomes no description.
 */
#include <cerrno>
#include <system_error>

#include "text/errors.h"

namespace wendle {

std::optional<std::string> FindSystemErrorDescription(std::uint32_t code) {
    std::string text = std::generic_category().message(static_cast<int>(code));
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    if (text.empty()) return std::nullopt;
    return text;
}

std::uint32_t LastSystemErrorCode() noexcept { return static_cast<std::uint32_t>(errno); }

}  // namespace wendle
