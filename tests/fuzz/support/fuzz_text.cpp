/*
 * Decodes fuzzer bytes into UTF-16 text, with bit 0 of the first byte choosing the mode.
 */
#include "tests/fuzz/support/fuzz_text.h"

namespace wendle::fuzzing {

std::u16string FuzzText(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    if ((data[0] & 1) != 0) {
        // Low byte first; an unpaired last byte is dropped.
        for (std::size_t i = 1; i + 1 < size; i += 2) {
            text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
        }
    } else {
        for (std::size_t i = 1; i < size; ++i) text.push_back(static_cast<char16_t>(data[i]));
    }
    return text;
}

}  // namespace wendle::fuzzing
