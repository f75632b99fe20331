/*
 * Checks how bytes become UTF-16 text at three levels: strict UTF-8 alone, whole documents with
 * byte order marks and line endings, and files on disk. Expected failures of documents and files
 * are compared by their exact message through ErrorOf. The loops over a prefix shift the same
 * input along the blocks in which ASCII is read, so that an error or a long character meets each
 * offset.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/support/test_files.h"
#include "text/document_text.h"
#include "text/utf8.h"

namespace wendle {
namespace {

using namespace std::string_literals;

constexpr const char* InvalidUtf8 =
    "This file has invalid UTF-8. Save a copy as UTF-8 or UTF-16 and reopen it.";
constexpr const char* IncompleteUtf16 = "This UTF-16 file ends with an incomplete character.";

// When error is set, only bytes and error are used and the other fields are ignored.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u16string text;
    std::u16string lineEnding;
    TextEncoding encoding;
    const char* error;  // expected message, or nullptr
};

// The message an operation raises, or "" when it succeeds.
template <typename Operation>
std::string ErrorOf(Operation operation) {
    // Only runtime_error becomes a message; another exception leaves the function and fails the
    // test.
    try {
        operation();
        return {};
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

// The s suffix keeps zero bytes, which would end a plain C string. Breaks in the text become LF
// and the first one is kept as lineEnding, CR LF if there is none: FE FF 00 61 00 0D 00 62 gives
// a, LF, b with a lineEnding of CR. A literal is split after FE where an a follows, since the a
// would count as a hex digit of the escape.
const DecodeCase decodeCases[] = {
    {"empty file", ""s, u"", u"\r\n", TextEncoding::Utf8, nullptr},
    {"only a UTF-8 mark", "\xEF\xBB\xBF"s, u"", u"\r\n", TextEncoding::Utf8Bom, nullptr},
    {"only a UTF-16 LE mark", "\xFF\xFE"s, u"", u"\r\n", TextEncoding::Utf16LE, nullptr},
    {"UTF-16 LE mark and one byte", "\xFF\xFE\x41"s, u"", u"", TextEncoding::Utf16LE, IncompleteUtf16},
    {"one byte, no mark check", "A"s, u"A", u"\r\n", TextEncoding::Utf8, nullptr},
    {"one byte FF is not a mark but bad UTF-8", "\xFF"s, u"", u"", TextEncoding::Utf8, InvalidUtf8},
    {"UTF-16 LE text", "\xFF\xFE" "a\0\r\0\n\0b\0"s, u"a\nb", u"\r\n", TextEncoding::Utf16LE, nullptr},
    {"UTF-16 BE text", "\xFE\xFF\0a\0\r\0b"s, u"a\nb", u"\r", TextEncoding::Utf16BE, nullptr},
    {"UTF-16 lone surrogate kept", "\xFF\xFE\x00\xD8"s, u"\xD800", u"\r\n", TextEncoding::Utf16LE, nullptr},
    {"encoded surrogate in UTF-8", "\xED\xA0\x80"s, u"", u"", TextEncoding::Utf8, InvalidUtf8},
    {"first break LF decides", "a\nb\r\nc"s, u"a\nb\nc", u"\n", TextEncoding::Utf8, nullptr},
    {"first break CR", "a\rb"s, u"a\nb", u"\r", TextEncoding::Utf8, nullptr},
    {"first break CR LF", "a\r\nb\nc"s, u"a\nb\nc", u"\r\n", TextEncoding::Utf8, nullptr},
    {"only break a CR at the end", "ab\r"s, u"ab\n", u"\r", TextEncoding::Utf8, nullptr},
    {"UTF-16 without mark read as UTF-8", "a\0b\0"s, u"a\0b\0"s, u"\r\n", TextEncoding::Utf8, nullptr},
    {"UTF-8 mark then text", "\xEF\xBB\xBFh\xC3\xA9"s, u"h\xE9", u"\r\n", TextEncoding::Utf8Bom, nullptr},
};

TEST(DecodeDocumentBytes, Cases) {
    for (const DecodeCase& c : decodeCases) {
        SCOPED_TRACE(c.name);
        // A row that must fail yields no document to compare.
        if (c.error) {
            EXPECT_EQ(ErrorOf([&] { DecodeDocumentBytes(c.bytes); }), c.error);
            continue;
        }
        const DocumentText document = DecodeDocumentBytes(c.bytes);
        EXPECT_EQ(document.text, c.text);
        EXPECT_EQ(document.lineEnding, c.lineEnding);
        EXPECT_EQ(document.encoding, c.encoding);
    }
}

TEST(DecodeUtf8, AcceptsEveryWellFormedLength) {
    // The smallest and largest character of each length: here U+007F for one byte, then U+0080 and
    // U+07FF for two.
    EXPECT_EQ(DecodeUtf8("\x7F\xC2\x80\xDF\xBF"), u"\x7F\x80\x7FF");
    EXPECT_EQ(DecodeUtf8("\xE0\xA0\x80\xEF\xBF\xBF"), u"\x800\xFFFF");
    // U+10000 and U+10FFFF, the ends of the four-byte range, each become a surrogate pair.
    EXPECT_EQ(DecodeUtf8("\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"), u"\xD800\xDC00\xDBFF\xDFFF");
    EXPECT_EQ(DecodeUtf8(""), u"");
}

TEST(DecodeUtf8, RejectsWhatRfc3629Forbids) {
    const std::string bad[] = {
        "\xC0\x80",          // overlong NUL
        "\xC1\xBF",          // overlong
        "\xE0\x9F\xBF",      // overlong three-byte
        "\xF0\x8F\xBF\xBF",  // overlong four-byte
        "\xED\xBF\xBF",      // encoded low surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xF5\x80\x80\x80",  // lead byte past F4
        "\x80",              // stray continuation
        "a\xE2\x82",         // truncated at the end
        "\xE2\x28\xA1",      // continuation missing in the middle
        "\xFE",
    };
    for (const std::string& bytes : bad) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        EXPECT_THROW(DecodeUtf8(bytes), std::runtime_error);
        // The same after ASCII that ends at every offset of a block, and
        // before more of it.
        for (std::size_t prefix = 1; prefix <= 33; ++prefix) {
            // The letters behind change the truncated case: its sequence now breaks off at a b and
            // not at the end of the input.
            const std::string embedded = std::string(prefix, 'a') + bytes + std::string(20, 'b');
            EXPECT_THROW(DecodeUtf8(embedded), std::runtime_error) << prefix;
        }
    }
}

// ASCII is widened in blocks and common forms take a shorter path: every
// character, after ASCII of every length up to two blocks, decodes as itself.
TEST(DecodeUtf8, EveryCharacterAtEveryOffset) {
    std::u16string all;
    // The counter is wider than 16 bits, because a char16_t would wrap from 0xFFFF to 0 and the
    // loop would never end.
    for (char32_t unit = 1; unit <= 0xFFFF; ++unit) {
        // Surrogates are left out: alone they are encoded as U+FFFD and would not come back as
        // themselves.
        if (unit < 0xD800 || unit > 0xDFFF) all.push_back(static_cast<char16_t>(unit));
    }
    all += u"\U00010000\U0010FFFF";
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(all)), all);
    for (std::size_t prefix = 0; prefix <= 33; ++prefix) {
        std::u16string text;
        // Every 97th unit keeps the 34 rounds short. The last index is 654 * 97 = 63438, below the
        // surrogate pairs that start at 63487, so no half of a pair is picked.
        for (std::size_t i = 0; i < all.size(); i += 97) {
            text.append(prefix, u'x');
            text += all[i];
        }
        EXPECT_EQ(DecodeUtf8(EncodeUtf8(text)), text) << prefix;
    }
}

// A text of several MiB is decoded into a buffer made another way (large
// pages, filled in pieces): it decodes as a short one does, to the last unit.
TEST(DecodeUtf8, LargeTextDecodesAsShortOnesDo) {
    // The piece mixes characters of one, two, three and four UTF-8 bytes. Its 13 units are an odd
    // number, so repeated pieces start at changing offsets within a block.
    const std::u16string piece = u"abc \u0416\u4E2D\U0001F600 xyz\n";
    std::u16string text;
    while (text.size() < (std::size_t{5} << 20)) text += piece;
    // A two-byte character at the very end, so the tail is not plain ASCII.
    text += u"\u00E9";
    const std::u16string decoded = DecodeUtf8(EncodeUtf8(text));
    // Compared by size and then as a bool, because EXPECT_EQ would print millions of units on a
    // failure.
    ASSERT_EQ(decoded.size(), text.size());
    EXPECT_TRUE(decoded == text);
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(piece)), piece);
}

class LoadDocumentTextTest : public ::testing::Test {
protected:
    // The tests of this fixture share one folder, which is cleared before each, so they must not
    // run at the same time.
    std::string folder = testing::FreshFolder("load");
};

TEST_F(LoadDocumentTextTest, SizeLimitIsExactly16MiB) {
    const std::string path = folder + "/limit.md";
    // Each a is one byte and one UTF-16 unit, so the size of the text equals that of the file.
    std::string bytes(MaxDocumentBytes, 'a');
    testing::WriteBytes(path, bytes);
    EXPECT_EQ(LoadDocumentText(testing::Utf16Path(path)).text.size(), MaxDocumentBytes);

    bytes.push_back('a');
    testing::WriteBytes(path, bytes);
    EXPECT_EQ(ErrorOf([&] { LoadDocumentText(testing::Utf16Path(path)); }),
              "Wendlesmarch Markdown opens files up to 16 MiB.");
}

TEST_F(LoadDocumentTextTest, MissingFileAndFolderCannotBeOpened) {
    // A folder exists but is no file to read, and must give the same message as a missing path.
    for (const std::string& path : {folder + "/missing.md", folder}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ErrorOf([&] { LoadDocumentText(testing::Utf16Path(path)); }),
                  "Unable to open the selected Markdown file.");
    }
}

TEST_F(LoadDocumentTextTest, ReadsBytesFromDisk) {
    const std::string path = folder + "/doc.md";
    testing::WriteBytes(path, "\xEF\xBB\xBF# Title\r\n\r\nBody\r\n");
    const DocumentText document = LoadDocumentText(testing::Utf16Path(path));
    // The mark does not appear in the text; only the encoding tells of it.
    EXPECT_EQ(document.text, u"# Title\n\nBody\n");
    EXPECT_EQ(document.lineEnding, u"\r\n");
    EXPECT_EQ(document.encoding, TextEncoding::Utf8Bom);
}

}  // namespace
}  // namespace wendle
