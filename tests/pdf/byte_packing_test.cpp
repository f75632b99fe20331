/*
 * Packs byte strings and unpacks them again, expecting the same bytes, first directly and then
 * through a store that holds several streams. Inputs are generated: noise that gives little to
 * copy, and page-like lines that give much. Malformed packed data must throw.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "pdf/byte_packing.h"
#include "pdf/packed_streams.h"

namespace wendle {
namespace {

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Bytes with no repeat of four, from a fixed generator.
std::string Noise(std::size_t size, std::uint32_t seed) {
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps, so a seed gives the same bytes everywhere and a test can call
        // again for its expected value. The top byte is taken because the low bits of such a
        // generator repeat soon.
        seed = seed * 1664525u + 1013904223u;
        out += static_cast<char>(seed >> 24);
    }
    return out;
}

// Only the digits of y differ between lines, so a page of them is nearly all repeats.
std::string Line(int y) {
    return ".27 .33 .42 rg\n/Span << /ActualText <FEFF0061> >> BDC\nBT\n/F1 9.75 Tf\n1 0 0 1 68 " +
           std::to_string(y) + ".477 Tm <01> Tj\nET\nEMC\n";
}

TEST(BytePacking, UnpacksToTheBytesPacked) {
    std::string page;
    for (int y = 730; y > 60; y -= 11) page += Line(y);
    // The run lengths at the edges come in neighbouring pairs, 19 and 20, 274 and 275, 529 and
    // 530, which step by 255, as do the literal runs of 15, 270 and 525.
    const struct {
        const char* name;
        std::string data;
    } cases[] = {
        {"empty", ""},
        {"shorter than a copy", "abc"},
        {"no repeat", Noise(300, 7)},
        {"a copy that overlaps what it makes", Repeat("a", 5000)},
        {"copy lengths at the field's edges", "abcd" + Repeat("x", 19) + "|" + Repeat("x", 20) + "|" +
                                                 Repeat("x", 274) + "|" + Repeat("x", 275) + "|" +
                                                 Repeat("x", 529) + "|" + Repeat("x", 530)},
        {"literal runs at the field's edges", Noise(15, 1) + "~~~~" + Noise(270, 2) + "~~~~" + Noise(525, 3)},
        {"a repeat beyond the copy distance", Noise(70'000, 9) + Noise(70'000, 9)},
        {"a page of code lines", page},
        {"bytes of every value", [] {
             std::string all;
             for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
             return all + all;
         }()},
    };
    // Shared by all cases, so what one leaves in it must not spoil the next.
    std::vector<std::uint32_t> table;
    for (const auto& c : cases) {
        std::string packed;
        PackBytes(c.data, packed, table);
        // Unpacking appends: text already there must survive and not shift the copies.
        std::string unpacked = "before";
        UnpackBytes(packed, unpacked);
        EXPECT_EQ(unpacked, "before" + c.data) << c.name;
    }
}

TEST(BytePacking, RepeatedLinesPackSmall) {
    std::string page;
    for (int y = 730; y > 60; y -= 11) page += Line(y);
    std::string packed;
    std::vector<std::uint32_t> table;
    PackBytes(page, packed, table);
    EXPECT_LT(packed.size() * 5, page.size());
}

TEST(BytePacking, BytesItDidNotMakeAreRefused) {
    // The explicit length keeps the zero byte in the second string. In the first, 0x30 announces
    // three literals but two follow.
    const std::string cases[] = {
        std::string("\x30" "ab", 3),                 // fewer literals than counted
        std::string("\x04" "\x05\x00", 3),           // a copy before the data
        std::string("\x14" "a\x01", 3),              // a distance cut short
    };
    for (const std::string& packed : cases) {
        std::string out;
        EXPECT_THROW(UnpackBytes(packed, out), std::logic_error) << packed.size();
    }
}

TEST(PackedStreams, EachStreamComesBackAsStored) {
    PackedStreams streams;
    const PackedBytes first = streams.Append(Line(700) + Line(690));
    const PackedBytes empty = streams.Append("");
    const PackedBytes second = streams.Append(Noise(3000, 4));
    // Read out of order, after all appends, so earlier handles must outlast later ones.
    EXPECT_EQ(streams.Unpacked(second), Noise(3000, 4));
    EXPECT_EQ(streams.Unpacked(first), Line(700) + Line(690));
    EXPECT_EQ(streams.Unpacked(empty), "");
    // The size is that of the stream before packing.
    EXPECT_EQ(second.size, 3000u);
}

}  // namespace
}  // namespace wendle
