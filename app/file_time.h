// A file's last-write time, as the document lifecycle records and compares it.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace wendle {

// Recorded when the time cannot be read; no real file has it.
inline constexpr std::int64_t UnreadableFileTime = std::numeric_limits<std::int64_t>::min();

// 100-nanosecond units since 1 January 1601, following links; UnreadableFileTime
// when the file cannot be opened or queried.
std::int64_t ReadLastWriteTime(const std::u16string& path) noexcept;

}  // namespace wendle
