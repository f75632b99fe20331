// The system's URL parser, used only to tell whether an address parses.
#pragma once

#include <cstdint>
#include <string_view>

namespace wendle {

// Flags of the parser (the values CreateUri takes).
inline constexpr std::uint32_t UriAllowRelative = 0x1;
inline constexpr std::uint32_t UriCanonicalize = 0x100;

// 0 when the text parses as a URI with these flags, else the parser's failure
// HRESULT (negative).
std::int32_t ParseUri(std::u16string_view text, std::uint32_t flags);

}  // namespace wendle
