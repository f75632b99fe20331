/*
 * Pins down the text the PDF writer emits, from single numbers up to a whole file. Expected values
 * are mostly literals; where there are too many cases for that, the tests compare with snprintf or
 * read the finished file back. The object tests use a PdfObjects table that hands out numbers
 * first and can take a body later, and WritePdfFile turns such a table into bytes through three
 * call forms that must agree.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

#include "pdf/pdf_file.h"

namespace wendle {
namespace {

TEST(FormatNumber, ThreeDecimalsCorrectlyRoundedAndTrimmed) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {612.0f, "612"},
        {12.25f, "12.25"},
        {0.1f, "0.1"},
        {-3.25f, "-3.25"},
        {0.0004f, "0"},
        {0.0005f, "0.001"},    // the float lies slightly above 0.0005
        {0.0625f, "0.062"},    // exact tie rounds to even
        {0.1875f, "0.188"},    // exact tie rounds to even
        {10.0005f, "10"},      // the float lies slightly below 10.0005
        {-0.0f, "0"},
        {-0.0004f, "0"},       // no "-0"
        {-0.0006f, "-0.001"},
        {1e-30f, "0"},
        {1e9f, "1000000000"},  // never an exponent
        {0.5f, "0.5"},         // never a leading "."
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
    }
    // Rounded from the exact value of the float: 0.0025f is 0.00249999994...
    EXPECT_EQ(FormatNumber(0.0025f), "0.002");
    EXPECT_EQ(FormatNumber(std::numeric_limits<float>::max()),
              "340282346638528859811704183484516925440");
    EXPECT_EQ(FormatNumber(-std::numeric_limits<float>::max()),
              "-340282346638528859811704183484516925440");
}

// Every exponent a page coordinate or an outline point can have, with many
// mantissas each, against the C library's fixed conversion.
TEST(FormatNumber, MatchesTheCLibraryAcrossExponents) {
    std::uint32_t state = 12345;
    // Biased exponents 100 to 169 give magnitudes from 2^-27 to just under 2^43, from far below
    // the last printed decimal up to 13-digit integers.
    for (std::uint32_t exponent = 100; exponent < 170; ++exponent) {
        for (int i = 0; i < 4000; ++i) {
            state = state * 1664525u + 1013904223u;
            // The first three turns take edge mantissas: all bits clear, all set, only the top one
            // set. Later turns keep the upper 23 bits of state, the width of a float's mantissa.
            const std::uint32_t mantissa = i < 3 ? (i == 0 ? 0u : i == 1 ? 0x7FFFFFu : 0x400000u) : state >> 9;
            const std::uint32_t sign = (state & 1u) << 31;
            const float value = std::bit_cast<float>(sign | (exponent << 23) | mantissa);
            char text[64];
            std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
            std::string expected = text;
            while (expected.back() == '0') expected.pop_back();
            // The zero trimming stops at the point, so "100.000" becomes "100." and then "100",
            // keeping the integer's own zeros.
            if (expected.back() == '.') expected.pop_back();
            // A tiny negative prints as "-0.000", which trims to "-0"; FormatNumber must give "0".
            if (std::fabs(value) < 0.0005f) expected = "0";
            ASSERT_EQ(FormatNumber(value), expected) << std::hexfloat << value;
        }
    }
}

TEST(FormatNumber, NonFiniteValuesAreOutOfRange) {
    // NaN needs its own case because every ordered comparison with it is false.
    for (float value : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()}) {
        try {
            FormatNumber(value);
            ADD_FAILURE() << value;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "PDF position is out of range");
        }
    }
}

TEST(StreamObject, LengthCountsDataOnly) {
    // The newline before endstream is not counted: three bytes of data give 3, and empty data
    // still gets that newline.
    EXPECT_EQ(StreamObject("abc"), "<< /Length 3 >>\nstream\nabc\nendstream");
    EXPECT_EQ(StreamObject(""), "<< /Length 0 >>\nstream\n\nendstream");
}

TEST(RectArray, RoundsTheLowCornerDownAndTheHighCornerUp) {
    EXPECT_EQ(RectArray(-12.5f, -250.1f, 980.2f, 1000.0f), "[-13 -251 981 1000]");
    EXPECT_EQ(RectArray(0, 0, 0, 0), "[0 0 0 0]");
    // The high y of -0.5 rounds up to negative zero, which must print as "0".
    EXPECT_EQ(RectArray(-0.2f, 0.2f, 0.0001f, -0.5f), "[-1 0 1 0]");
}

TEST(PdfObjects, NumbersStartAtOneAndAreReservedBeforeTheyAreSet) {
    PdfObjects objects;
    EXPECT_EQ(objects.Reserve(), 1);
    EXPECT_EQ(objects.Add("<< >>"), 2);
    objects.Set(1, "<< /A 1 >>");
    EXPECT_EQ(objects.Body(1), "<< /A 1 >>");
    EXPECT_EQ(objects.Body(2), "<< >>");
    // Only numbers already handed out can be set: 3 is one past the last, and 0 is never given to
    // an object.
    EXPECT_THROW(objects.Set(3, "x"), std::out_of_range);
    EXPECT_THROW(objects.Set(0, "x"), std::out_of_range);
}

TEST(WritePdfFile, ByteForByte) {
    auto make = [] {
        PdfObjects objects;
        const std::int32_t root = objects.Reserve();
        objects.Add(StreamObject(""));
        objects.Set(root, "<< /Type /Catalog >>");
        return objects;
    };
    const std::int32_t root = 1;
    PdfObjects objects = make();
    // The header takes 15 bytes, so object 1 starts at 15. It is 36 bytes long, which puts object
    // 2 at 51; that one is 49 bytes long, which puts xref at 100, the number after startxref.
    const std::string expected =
        "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n"
        "1 0 obj\n<< /Type /Catalog >>\nendobj\n"
        "2 0 obj\n<< /Length 0 >>\nstream\n\nendstream\nendobj\n"
        "xref\n0 3\n"
        "0000000000 65535 f \n"
        "0000000015 00000 n \n"
        "0000000051 00000 n \n"
        "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n100\n%%EOF\n";
    EXPECT_EQ(WritePdfFile(objects, root), expected);
    // The moving call comes last for this table; the sink call below builds a fresh one.
    EXPECT_EQ(WritePdfFile(std::move(objects), root), expected);
    std::string pieces;
    WritePdfFile(make(), root, [&](std::string_view piece) { pieces += piece; });
    EXPECT_EQ(pieces, expected);
}

// Reads the cross-reference table back and checks every entry against the
// object it names.
TEST(WritePdfFile, EveryEntryPointsAtItsObject) {
    PdfObjects objects;
    // Body lengths run from 0 to 407 bytes, so the empty body is covered and a wrong offset cannot
    // match by even spacing.
    for (int i = 0; i < 12; ++i) objects.Add(std::string(static_cast<std::size_t>(i * 37), 'x'));
    const std::string file = WritePdfFile(objects, 1);

    const std::size_t startxref = file.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    const std::size_t xref = std::stoul(file.substr(startxref + 10));
    ASSERT_EQ(file.compare(xref, 5, "xref\n"), 0);
    const std::size_t table = file.find("0000000000 65535 f \n", xref);
    ASSERT_EQ(file.compare(xref, table - xref, "xref\n0 13\n"), 0);
    for (std::size_t n = 1; n <= 12; ++n) {
        // Entries are exactly 20 bytes and entry 0 is the free one, so object n sits 20 * n bytes
        // after the table's start.
        const std::string entry = file.substr(table + 20 * n, 20);
        ASSERT_EQ(entry.substr(10), " 00000 n \n");
        const std::size_t offset = std::stoul(entry.substr(0, 10));
        // The 7 is the length of " 0 obj\n"; for object 10 the comparison covers 9 bytes.
        EXPECT_EQ(file.compare(offset, std::to_string(n).size() + 7, std::to_string(n) + " 0 obj\n"), 0) << n;
    }
    EXPECT_EQ(file.compare(table + 20 * 13, 8, "trailer\n"), 0);
    EXPECT_NE(file.find("<< /Size 13 /Root 1 0 R >>"), std::string::npos);
    EXPECT_TRUE(file.ends_with("\n%%EOF\n"));
}

TEST(WritePdfFile, OffsetsBeyondTenDigitsAreRefused) {
    // An entry has ten digits for the offset, so this is the largest that fits. Calling the check
    // directly avoids building a file of that size.
    EXPECT_NO_THROW(CheckObjectOffset(9'999'999'999));
    try {
        CheckObjectOffset(10'000'000'000);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "The PDF exceeds the supported file size.");
    }
}

}  // namespace
}  // namespace wendle
