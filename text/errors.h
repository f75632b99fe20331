// The two standard error forms. Every error the pipeline raises is a
// std::runtime_error whose what() is a UTF-8 message meant for the user.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace wendle {

// "message: description of the system error code". On Windows the code is a
// Windows error code and the description its message-table text; elsewhere
// the code is an errno value and the description strerror's.
class SystemError : public std::runtime_error {
public:
    SystemError(std::string_view message, std::uint32_t code);
    std::uint32_t code() const noexcept { return code_; }

private:
    std::uint32_t code_;
};

// The system's description of an error code, without trailing line breaks;
// none when the system has no text for it.
std::optional<std::string> FindSystemErrorDescription(std::uint32_t code);

// FindSystemErrorDescription, or "unknown error" when there is none.
std::string SystemErrorDescription(std::uint32_t code);

// The calling thread's last error code (GetLastError, or errno).
std::uint32_t LastSystemErrorCode() noexcept;

[[noreturn]] void ThrowSystemError(std::string_view message, std::uint32_t code);
[[noreturn]] void ThrowLastSystemError(std::string_view message);

// Returns when hr >= 0; otherwise raises "message (error D)" with D the HRESULT
// as an unsigned 32-bit decimal number.
void CheckHResult(std::int32_t hr, std::string_view message);

}  // namespace wendle
