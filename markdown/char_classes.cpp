/*
 * Looks up units from 0x80 upwards in generated tables, after the inline functions of the header
 * have answered for ASCII. The searches rely on the tables being sorted.
 */
#include "markdown/char_classes.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace wendle {
namespace {

#include "markdown/unicode_tables.inc"

}  // namespace

bool IsUnicodeWhitespaceSlow(char16_t unit) {
    return std::binary_search(std::begin(kWhitespaceUnits), std::end(kWhitespaceUnits), unit);
}

bool IsUnicodeAlphanumericSlow(char16_t unit) {
    // Two steps: the unit's block number selects a bitmap, then offset selects the bit, so offset
    // 70 is bit 6 of word 1.
    const auto& block = kAlnumBlocks[kAlnumBlockOf[unit / kAlnumBlockSize]];
    const unsigned offset = unit % kAlnumBlockSize;
    return ((block[offset / 64] >> (offset % 64)) & 1U) != 0;
}

char16_t ToLowerSlow(char16_t unit) {
    // The last range whose first unit is not above this one.
    const auto* next = std::upper_bound(
        std::begin(kLowerRanges), std::end(kLowerRanges), unit,
        [](char16_t value, const LowerRange& range) { return value < range.first; });
    if (next == std::begin(kLowerRanges)) return unit;
    const LowerRange& range = *(next - 1);
    // In a range with step 2, only every second unit from first on has a mapping; those between
    // return unchanged.
    if (unit > range.last || (unit - range.first) % range.step != 0) return unit;
    return static_cast<char16_t>(unit + range.delta);
}

}  // namespace wendle
