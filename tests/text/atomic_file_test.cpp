/*
 * Checks that a file is replaced as a whole or not at all: after a success the target holds the
 * new bytes, after a failure the old ones, and no temporary file stays in its folder. WriteError
 * turns the exception of a failed write into text, whose start tells a temporary file that could
 * not be created from a target that could not be replaced. Fixture tests work in a folder of their
 * own, while the mounted ones are skipped unless an environment variable names a prepared folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/test_files.h"
#include "text/atomic_file.h"
#include "text/document_text.h"

namespace wendle {
namespace {

namespace fs = std::filesystem;
using testing::Utf16Path;

// Runs the write and returns the error message, or "" on success.
std::string WriteError(const std::string& target, std::string_view bytes) {
    // An exception of another type is not caught here and fails the test.
    try {
        WriteFileAtomically(Utf16Path(target), bytes);
        return {};
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

// A search from the back that starts at position 0 can match only there, so the rest of the text
// is not scanned.
bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

void ExpectNoTemporaryFiles(const std::string& folder) {
    for (const std::string& name : testing::ListFolder(folder)) {
        EXPECT_FALSE(StartsWith(name, ".wendle-")) << "left behind: " << name;
    }
}

TEST(TemporaryPath, NamedInTheTargetsFolder) {
    const std::u16string guid = u"{01234567-89AB-CDEF-0123-456789ABCDEF}";
    struct Case {
        std::u16string target, folder;
    };
    const Case cases[] = {
        {u"doc.md", u""},
        {u"dir/doc.md", u"dir"},
        {u"dir\\sub//doc.md", u"dir\\sub"},
        {u"/doc.md", u"/"},
        {u"C:\\doc.md", u"C:\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParentFolder(c.target), c.folder);
        const std::u16string temp = TemporaryPathFor(c.target, guid);
        EXPECT_EQ(temp.substr(0, c.folder.size()), c.folder);
        // 50 is the length of the whole name: 8 for the prefix, 38 for the GUID with its braces
        // and 4 for the extension.
        EXPECT_EQ(temp.substr(temp.size() - 50), u".wendle-{01234567-89AB-CDEF-0123-456789ABCDEF}.tmp");
    }
}

class AtomicWrite : public ::testing::Test {
protected:
    // The test's name is part of the folder's, so the tests of this fixture do not clear each
    // other's files.
    std::string folder = testing::FreshFolder(
        std::string("atomic-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(AtomicWrite, ReplacesTheTargetAndLeavesNoTemporaryFile) {
    const std::string target = folder + "/out.bin";
    testing::WriteBytes(target, "old bytes");
    // Three full chunks and a partial one.
    std::string bytes(3 * AtomicWriteChunkBytes + 1, '\0');
    // The pattern repeats after 251 bytes, so a chunk that is lost, doubled or out of place shows
    // unless it is shifted by a multiple of 251.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    EXPECT_EQ(WriteError(target, bytes), "");
    EXPECT_EQ(testing::ReadBytes(target), bytes);
    ExpectNoTemporaryFiles(folder);
}

// Pieces of every size around the chunk make exactly their bytes; a writer
// that fails halfway, after whole chunks have reached the disk, leaves the old
// target and no temporary file, and its exception passes on.
TEST_F(AtomicWrite, BytesInPieces) {
    const std::string target = folder + "/pieces.bin";
    testing::WriteBytes(target, "old bytes");
    // The first four pieces add up to exactly one chunk (0 + 1 + 7 + chunk - 8). The 8 after them
    // makes the next full-size piece straddle a chunk's end, and the empty pieces must change
    // nothing.
    const std::size_t sizes[] = {0, 1, 7, AtomicWriteChunkBytes - 8, 8, AtomicWriteChunkBytes,
                                 3, AtomicWriteChunkBytes + 5, 0, 2 * AtomicWriteChunkBytes - 1, 100};
    std::string expected;
    for (const std::size_t size : sizes) {
        // The value depends on the position in the whole file and not in the piece, so the pattern
        // runs on across the borders.
        for (std::size_t i = 0; i < size; ++i) expected.push_back(static_cast<char>((expected.size() * 7) % 251));
    }
    const auto writeAll = [&](const BytePieces& add, bool failHalfway) {
        std::size_t at = 0;
        for (const std::size_t size : sizes) {
            // First true at two chunks + 8 bytes, before the piece of 3, when more than two whole
            // chunks have been handed over.
            if (failHalfway && at > 2 * AtomicWriteChunkBytes) throw std::runtime_error("the document is refused");
            add(std::string_view(expected).substr(at, size));
            at += size;
        }
    };
    try {
        WriteFileAtomicallyInPieces(Utf16Path(target), [&](const BytePieces& add) { writeAll(add, true); });
        // Reached only when the writer's exception did not come through.
        ADD_FAILURE() << "the writer's failure was lost";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the document is refused");
    }
    EXPECT_EQ(testing::ReadBytes(target), "old bytes");
    ExpectNoTemporaryFiles(folder);

    // The same target again, so a failed attempt must not stand in the way of the next one.
    WriteFileAtomicallyInPieces(Utf16Path(target), [&](const BytePieces& add) { writeAll(add, false); });
    EXPECT_EQ(testing::ReadBytes(target), expected);
    ExpectNoTemporaryFiles(folder);
}

TEST_F(AtomicWrite, EmptyOutputCreatesAnEmptyFile) {
    const std::string target = folder + "/empty.md";
    // This document encodes to no bytes at all, yet the file has to appear.
    SaveDocumentText(Utf16Path(target), DocumentText{});
    EXPECT_TRUE(testing::Exists(target));
    EXPECT_EQ(testing::ReadBytes(target), "");
}

TEST_F(AtomicWrite, NonAsciiTargetName) {
    // The name is added in UTF-16 because Utf16Path widens single bytes and would break UTF-8
    // sequences apart. The first escape ends at the t, which is not a hex digit.
    const std::u16string target = Utf16Path(folder) + u"/\xE9t\x00E9-\x4E2D\x6587.md";
    SaveDocumentText(target, DocumentText{u"x\n", u"\n", TextEncoding::Utf8});
    EXPECT_EQ(testing::ReadBytes(fs::path(target)), "x\n");
}

TEST_F(AtomicWrite, MissingFolderCannotHoldTheTemporaryFile) {
    EXPECT_TRUE(StartsWith(WriteError(folder + "/no/such/folder/out.md", "x"),
                           "Could not create a file in this folder: "));
}

TEST_F(AtomicWrite, ReadOnlyTargetKeepsItsBytes) {
    // Windows refuses to replace a read-only file; Wine 8 replaces it anyway.
    if (testing::RunningUnderWine()) GTEST_SKIP() << "Wine replaces read-only files";
    const std::string target = folder + "/locked.md";
    testing::WriteBytes(target, "keep me");
    testing::SetReadOnly(target, true);
    const std::string error = WriteError(target, "new bytes");
    // Writable again before anything is checked, so no locked file stays in the folder.
    testing::SetReadOnly(target, false);
    EXPECT_TRUE(StartsWith(error, "Could not save the output file: ")) << error;
    EXPECT_EQ(testing::ReadBytes(target), "keep me");
    ExpectNoTemporaryFiles(folder);
}

TEST_F(AtomicWrite, TargetThatIsAFolderIsNotReplaced) {
    fs::create_directory(folder + "/sub");
    // The temporary file can be created beside the folder, so the failure comes at the replacement
    // and carries the save message.
    EXPECT_TRUE(StartsWith(WriteError(folder + "/sub", "x"), "Could not save the output file: "));
    EXPECT_TRUE(fs::is_directory(folder + "/sub"));
    ExpectNoTemporaryFiles(folder);
}

// The next two need folders that ./wendle test mounts (root only): a tiny
// tmpfs that fills up, and a read-only mount.
TEST(AtomicWriteMounted, DiskThatFillsUpKeepsTheOldTarget) {
    const std::string full = testing::Environment("WENDLE_FULL_DISK_DIR");
    if (full.empty()) GTEST_SKIP() << "no small disk mounted (WENDLE_FULL_DISK_DIR)";
#ifdef _WIN32
    const std::string target = full + "/target-windows.md";
#else
    const std::string target = full + "/target-native.md";
#endif
    testing::WriteBytes(target, "old");
    // Two chunks must be more than the free space of the mount. The temporary file can still be
    // created, so the error is about saving and not about creating.
    const std::string error = WriteError(target, std::string(2 * AtomicWriteChunkBytes, 'x'));
    EXPECT_TRUE(StartsWith(error, "Could not save the output file: ")) << error;
    EXPECT_EQ(testing::ReadBytes(target), "old");
    ExpectNoTemporaryFiles(full);
    // This folder is not made fresh for each run, so the test removes its own target.
    fs::remove(target);
}

TEST(AtomicWriteMounted, FolderWhereNothingCanBeCreated) {
    const std::string readOnly = testing::Environment("WENDLE_READONLY_DIR");
    if (readOnly.empty()) GTEST_SKIP() << "no read-only folder mounted (WENDLE_READONLY_DIR)";
    EXPECT_TRUE(StartsWith(WriteError(readOnly + "/out.md", "x"), "Could not create a file in this folder: "));
}

}  // namespace
}  // namespace wendle
