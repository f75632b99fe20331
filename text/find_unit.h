// Finding one UTF-16 code unit in a long text, or the end of a run of one, a
// block of units a step: the line breaks of a 16 MiB document are looked for
// more than once, and a parse may pass over long runs of backticks.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace wendle {

// The first unit equal to target in [from, end), or end.
inline const char16_t* FindUnit(const char16_t* from, const char16_t* end, char16_t target) {
#if defined(__SSE2__) || defined(_M_X64)
    const char16_t* const start = from;
    const __m128i pattern = _mm_set1_epi16(static_cast<short>(target));
    const auto found = [&](const char16_t* at) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, pattern)));
    };
    // Sixteen units a step: most lines are a few dozen units long.
    while (end - from >= 16) {
        const unsigned first = found(from);
        const unsigned second = found(from + 8);
        if ((first | second) != 0) {
            return first != 0 ? from + std::countr_zero(first) / 2 : from + 8 + std::countr_zero(second) / 2;
        }
        from += 16;
    }
    if (end - from >= 8) {
        if (const unsigned first = found(from); first != 0) return from + std::countr_zero(first) / 2;
        from += 8;
    }
    // The last few units: a block that ends at end, whose units before from
    // are known not to be target.
    if (from < end && end - start >= 8) {
        const unsigned last = found(end - 8);
        return last != 0 ? end - 8 + std::countr_zero(last) / 2 : end;
    }
#else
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
#endif
    while (from < end && *from != target) ++from;
    return from;
}

// The first unit other than target in [from, end), or end: the end of a run.
inline const char16_t* SkipUnit(const char16_t* from, const char16_t* end, char16_t target) {
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i pattern = _mm_set1_epi16(static_cast<short>(target));
    while (end - from >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, pattern)));
        if (same != 0xFFFF) return from + std::countr_zero(~same) / 2;
        from += 8;
    }
#endif
    while (from < end && *from == target) ++from;
    return from;
}

}  // namespace wendle
