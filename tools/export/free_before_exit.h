// Whether the exporter frees its memory before it exits. Normally it leaves a
// finished export's memory to the process exit (freeing a 16 MiB document's
// model costs a tenth of a second); leak checkers must see everything freed.
#pragma once

namespace wendle {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool AddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool AddressSanitized = true;
#else
inline constexpr bool AddressSanitized = false;
#endif
#else
inline constexpr bool AddressSanitized = false;
#endif

inline constexpr bool FreeMemoryBeforeExit = AddressSanitized;

}  // namespace wendle
