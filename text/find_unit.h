// Finding one UTF-16 code unit in a long text, four units a step: the line
// breaks of a 16 MiB document are looked for more than once.
#pragma once

#include <cstdint>
#include <cstring>

namespace wendle {

// The first unit equal to target in [from, end), or end.
inline const char16_t* FindUnit(const char16_t* from, const char16_t* end, char16_t target) {
    constexpr std::uint64_t Ones = 0x0001000100010001u;
    constexpr std::uint64_t Highs = 0x8000800080008000u;
    const std::uint64_t pattern = Ones * target;
    while (end - from >= 4) {
        std::uint64_t word;
        std::memcpy(&word, from, sizeof word);
        const std::uint64_t lanes = word ^ pattern;  // a zero lane where the unit is target
        if (((lanes - Ones) & ~lanes & Highs) != 0) break;
        from += 4;
    }
    while (from < end && *from != target) ++from;
    return from;
}

}  // namespace wendle
