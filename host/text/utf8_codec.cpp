// Strict UTF-8 as RFC 3629 defines it, standing in for the system conversion:
// overlong forms, encoded surrogates, values above U+10FFFF, stray
// continuation bytes and truncated sequences are all rejected.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include <sys/mman.h>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "text/utf8.h"

namespace wendle {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

constexpr std::uint64_t HighBits = 0x8080808080808080u;

// The number of bytes of bits that are 0x80 (every other bit is clear).
int CountHighBits(std::uint64_t bits) {
    return static_cast<int>(((bits >> 7) * 0x0101010101010101u) >> 56);
}

// One unit per byte that is not a continuation byte (10xxxxxx), one more per
// byte of 11110xxx or above (the lead of a four-byte form), sixteen or eight
// bytes at a time. Invalid text may count a few too many; decoding rejects it
// anyway.
std::size_t UnitsNeeded(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t units = 0;
    std::size_t i = 0;
#if defined(__SSE2__) || defined(_M_X64)
    // Per byte, as signed numbers: continuation bytes are below -64, leads
    // of four-byte forms from -16 to -1.
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    const __m128i continuationBelow = _mm_set1_epi8(-64);
    const __m128i fourByteAbove = _mm_set1_epi8(-17);
    __m128i sums = zero;  // two 64-bit sums
    while (size - i >= 16) {
        // Each byte's count grows by at most two a block: 127 blocks fit.
        const std::size_t blocks = std::min<std::size_t>((size - i) / 16, 127);
        __m128i counts = zero;
        for (std::size_t k = 0; k < blocks; ++k, i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i continuation = _mm_cmplt_epi8(block, continuationBelow);
            const __m128i fourByteLead =
                _mm_and_si128(_mm_cmpgt_epi8(block, fourByteAbove), _mm_cmplt_epi8(block, zero));
            counts = _mm_add_epi8(counts, _mm_sub_epi8(_mm_add_epi8(one, continuation), fourByteLead));
        }
        sums = _mm_add_epi64(sums, _mm_sad_epu8(counts, zero));
    }
    std::uint64_t lanes[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sums);
    units = static_cast<std::size_t>(lanes[0] + lanes[1]);
#endif
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        if ((word & HighBits) == 0) {
            units += 8;
            continue;
        }
        const std::uint64_t continuation = word & ~(word << 1) & HighBits;
        const std::uint64_t fourByteLead = word & (word << 1) & (word << 2) & (word << 3) & HighBits;
        units += 8 - static_cast<std::size_t>(CountHighBits(continuation)) +
                 static_cast<std::size_t>(CountHighBits(fourByteLead));
    }
    for (; i < size; ++i) units += (IsContinuation(data[i]) ? 0u : 1u) + (data[i] >= 0xF0u ? 1u : 0u);
    return units;
}

// Widens the ASCII bytes at the start of [data, data + size) into out, which
// has room for outRoom units, a block at a time; returns how many it took (at
// most size, possibly fewer than all the ASCII there is: the caller goes on
// byte by byte). May write units past those it took, within the room.
std::size_t WidenAscii(const unsigned char* data, std::size_t size, char16_t* out, std::size_t outRoom) {
    std::size_t i = 0;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size && i + 16 <= outRoom; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(block, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(block, zero));
        // The ASCII before the first other byte is written already.
        const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(block));
        if (high != 0) return i + static_cast<std::size_t>(std::countr_zero(high));
    }
#else
    (void)outRoom;
#endif
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        if ((word & HighBits) != 0) break;
        for (std::size_t k = 0; k < 8; ++k) out[i + k] = static_cast<char16_t>(data[i + k]);
    }
    return i;
}

constexpr std::size_t kLargePage = std::size_t{2} << 20;
// A buffer that surely holds a whole large page.
constexpr std::size_t kLargeBuffer = 2 * kLargePage;

// size zero units whose pages are advised, before they are first written,
// as the few large pages the system may give instead of thousands of small
// ones: a 16 MiB document's text is 32 MiB, and each small page costs a
// fault.
std::u16string LargeZeroedText(std::size_t size) {
    std::u16string text;
    text.reserve(size);
#ifdef MADV_HUGEPAGE
    const auto start = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t begin = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (start + size * sizeof(char16_t)) & ~(kLargePage - 1);
    // Only advice: a system without large pages keeps small ones.
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
    // Zeros copied in, a piece at a time: resize fills unit by unit.
    static constexpr char16_t kZeros[4096] = {};
    while (text.size() < size) text.append(kZeros, std::min(std::size(kZeros), size - text.size()));
    return text;
}

}  // namespace

std::u16string DecodeUtf8(std::string_view bytes) {
    // Written in place, as push_back is not inlined for char16_t strings and
    // dominated the decoding time, into exactly the units that valid text
    // needs (one per byte that starts a character, two for four-byte ones), so
    // that a large document's text holds no unused room.
    const std::size_t needed = UnitsNeeded(bytes);
    std::u16string text = needed * sizeof(char16_t) >= kLargeBuffer ? LargeZeroedText(needed)
                                                                    : std::u16string(needed, u'\0');
    char16_t* const out = text.data();
    std::size_t units = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            // Most Markdown is mostly ASCII: whole blocks of it at once.
            const std::size_t ascii = WidenAscii(data + i, size - i, out + units, text.size() - units);
            if (ascii > 0) {
                units += ascii;
                i += ascii;
                continue;
            }
            out[units++] = static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        // The common two- and three-byte forms, checked and decoded directly:
        // letters of most scripts.
        if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size && IsContinuation(data[i + 1])) {
            out[units++] = static_cast<char16_t>(((lead & 0x1Fu) << 6) | (data[i + 1] & 0x3Fu));
            i += 2;
            continue;
        }
        if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && i + 2 < size && IsContinuation(data[i + 1]) &&
            IsContinuation(data[i + 2])) {
            out[units++] = static_cast<char16_t>(((lead & 0x0Fu) << 12) | ((data[i + 1] & 0x3Fu) << 6) |
                                                 (data[i + 2] & 0x3Fu));
            i += 3;
            continue;
        }
        // Byte ranges of the second byte for each lead byte (RFC 3629, section 4).
        std::size_t length = 0;
        unsigned char secondLow = 0x80;
        unsigned char secondHigh = 0xBF;
        char32_t value = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0Fu;
            if (lead == 0xE0) secondLow = 0xA0;   // overlong
            if (lead == 0xED) secondHigh = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07u;
            if (lead == 0xF0) secondLow = 0x90;   // overlong
            if (lead == 0xF4) secondHigh = 0x8F;  // above U+10FFFF
        } else {
            throw std::runtime_error(InvalidUtf8Message);
        }
        if (size - i < length) throw std::runtime_error(InvalidUtf8Message);
        const unsigned char second = data[i + 1];
        if (second < secondLow || second > secondHigh) throw std::runtime_error(InvalidUtf8Message);
        value = (value << 6) | (second & 0x3Fu);
        for (std::size_t k = 2; k < length; ++k) {
            const unsigned char next = data[i + k];
            if (!IsContinuation(next)) throw std::runtime_error(InvalidUtf8Message);
            value = (value << 6) | (next & 0x3Fu);
        }
        if (value < 0x10000) {
            out[units++] = static_cast<char16_t>(value);
        } else {
            value -= 0x10000;
            out[units++] = static_cast<char16_t>(0xD800u + (value >> 10));
            out[units++] = static_cast<char16_t>(0xDC00u + (value & 0x3FFu));
        }
        i += length;
    }
    text.resize(units);
    return text;
}

std::string EncodeUtf8(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        char32_t value = text[i];
        if (value < 0x80) {
            bytes.push_back(static_cast<char>(value));
            continue;
        }
        if (value >= 0xD800 && value <= 0xDBFF && i + 1 < size && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            value = 0x10000 + ((value - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (value >= 0xD800 && value <= 0xDFFF) {
            value = 0xFFFD;  // an unpaired surrogate
        }
        if (value < 0x800) {
            bytes.push_back(static_cast<char>(0xC0 | (value >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        } else if (value < 0x10000) {
            bytes.push_back(static_cast<char>(0xE0 | (value >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        } else {
            bytes.push_back(static_cast<char>(0xF0 | (value >> 18)));
            bytes.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        }
    }
    return bytes;
}

}  // namespace wendle
