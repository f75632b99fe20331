// For fuzz targets: the fuzzer's bytes as UTF-16 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace wendle::fuzzing {

// The first byte picks how the rest becomes UTF-16: single bytes reach
// Markdown's ASCII syntax densely, byte pairs reach every code unit (lone
// surrogates, controls, Unicode spaces and letters). size must be at least 1.
std::u16string FuzzText(const std::uint8_t* data, std::size_t size);

}  // namespace wendle::fuzzing
