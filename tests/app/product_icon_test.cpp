/*
 * Checks the product icon in three ways: the committed .ico equals the generator's output byte for
 * byte, chosen pixels of the 64-pixel drawing have the right colour and coverage, and the file's
 * directory lists the expected images. The first test needs WENDLE_SOURCE_DIR to find the
 * committed file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/icon/product_icon.h"

namespace wendle {
namespace {

// Binary mode keeps the bytes as they are on every platform. A file that cannot be opened reads as
// empty, which the caller must check.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ProductIcon, CommittedIconIsWhatTheGeneratorDraws) {
    const char* source = std::getenv("WENDLE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string committed = ReadFile(std::string(source) + "/base/product_mark.ico");
    ASSERT_FALSE(committed.empty());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two binary files.
    EXPECT_TRUE(committed == ProductIconFile())
        << "regenerate it: build/linux/tools/wendle-make-icon base/product_mark.ico";
}

TEST(ProductIcon, MarkOnARoundedSquare) {
    const IconImage icon = DrawProductIcon(64);
    // Four bytes per pixel, red first and alpha last, rows of 64: pixel (32, 1) starts at byte (64
    // + 32) * 4 = 384.
    const auto pixel = [&](int x, int y) { return &icon.rgba[static_cast<std::size_t>(y * 64 + x) * 4]; };
    // The rounded corner is transparent, the square's edge opaque mark colour.
    EXPECT_EQ(pixel(0, 0)[3], 0);
    EXPECT_EQ(pixel(32, 1)[3], 255);
    EXPECT_EQ(pixel(32, 1)[0], 0x19);
    EXPECT_EQ(pixel(32, 1)[1], 0x27);
    EXPECT_EQ(pixel(32, 1)[2], 0x39);
    // The M's left stem (header x 30, y 26..37) is white.
    const int stemX = static_cast<int>((30 - 23 + 0.5) * 64 / 33);
    const int stemY = static_cast<int>((31 - 15 + 0.5) * 64 / 33);
    EXPECT_EQ(pixel(stemX, stemY)[0], 255);
    EXPECT_EQ(pixel(stemX, stemY)[3], 255);
    // Anti-aliased: the square's rounded corner has partly covered pixels.
    int partial = 0;
    for (int x = 0; x < 8; ++x) partial += pixel(x, 1)[3] > 0 && pixel(x, 1)[3] < 255;
    EXPECT_GT(partial, 0);
}

TEST(ProductIcon, FileHoldsFourThirtyTwoBitImages) {
    const std::string file = ProductIconFile();
    // A 6-byte header and four 16-byte entries make 70 bytes. This must stop the test on failure,
    // because the reads below index into them.
    ASSERT_GE(file.size(), 6u + 4 * 16);
    EXPECT_EQ(static_cast<unsigned char>(file[4]), 4);
    const int sizes[] = {16, 32, 48, 64};
    for (int i = 0; i < 4; ++i) {
        const auto entry = static_cast<std::size_t>(6 + 16 * i);
        EXPECT_EQ(static_cast<unsigned char>(file[entry]), sizes[i]);
        EXPECT_EQ(static_cast<unsigned char>(file[entry + 6]), 32);  // bits per pixel
    }
}

}  // namespace
}  // namespace wendle
