// Strict UTF-8 (RFC 3629) to UTF-16 and back.
#pragma once

#include <string>
#include <string_view>

namespace wendle {

inline constexpr const char* InvalidUtf8Message =
    "This file has invalid UTF-8. Save a copy as UTF-8 or UTF-16 and reopen it.";

// Raises InvalidUtf8Message for anything that is not strict UTF-8: overlong
// forms, encoded surrogates and values above U+10FFFF.
std::u16string DecodeUtf8(std::string_view bytes);

// UTF-8 without byte order mark; an unpaired surrogate becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view text);

}  // namespace wendle
