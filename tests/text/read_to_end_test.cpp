// Reading to the end against a limit: the limit itself is reached, one byte
// more is seen as more; whatever size the input reports.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "host/text/read_to_end.h"
#include "tests/support/test_files.h"
#include "text/document_file.h"

namespace wendle {
namespace {

// What ReadToEnd returns for bytes written into a pipe.
std::string ThroughAPipe(const std::string& bytes, std::size_t limit) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("pipe");
    std::thread writer([&] {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(ends[1], bytes.data() + done, bytes.size() - done);
            if (written <= 0) break;  // the reader stopped early
            done += static_cast<std::size_t>(written);
        }
        ::close(ends[1]);
    });
    std::string read = ReadToEnd(ends[0], limit);
    ::close(ends[0]);
    writer.join();
    return read;
}

TEST(ReadToEnd, StopsOneByteBeyondTheLimit) {
    // The writer meets a closed pipe when the reader stops early.
    struct IgnorePipeSignal {
        void (*previous)(int) = ::signal(SIGPIPE, SIG_IGN);
        ~IgnorePipeSignal() { ::signal(SIGPIPE, previous); }
    } const ignore;
    std::string bytes(300 * 1000, '\0');  // several pipe buffers
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 253);
    const struct {
        std::size_t limit, expected;
    } cases[] = {
        {bytes.size() + 1, bytes.size()},
        {bytes.size(), bytes.size()},
        {bytes.size() - 1, bytes.size()},
        {1000, 1001},
        {0, 1},
    };
    for (const auto& c : cases) {
        const std::string read = ThroughAPipe(bytes, c.limit);
        EXPECT_EQ(read.size(), c.expected) << "limit " << c.limit;
        EXPECT_EQ(read, bytes.substr(0, c.expected)) << "limit " << c.limit;
    }
    EXPECT_EQ(ThroughAPipe("", 10), "");
}

TEST(ReadToEnd, KernelFilesAreReadWhateverSizeTheyReport) {
    // /proc reports 0 bytes and /sys a page, whatever they hold.
    for (const char* path : {"/proc/version", "/proc/self/mountinfo", "/sys/devices/system/cpu/online"}) {
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string read;
        ASSERT_NO_THROW(read = ReadDocumentFile(testing::Utf16Path(path))) << path;
        EXPECT_FALSE(read.empty()) << path;
        // mountinfo may change between the two reads, but not its start.
        EXPECT_EQ(read.substr(0, 20), expected.substr(0, 20)) << path;
        if (std::string_view(path) != "/proc/self/mountinfo") {
            EXPECT_EQ(read, expected) << path;
        }
    }
}

TEST(ReadToEnd, ExpectedSizeOnlySizesTheFirstRead) {
    const std::string path = testing::FreshFolder("read-to-end") + "/file";
    const std::string bytes(200 * 1000, 'x');
    std::ofstream(path, std::ios::binary) << bytes;
    const struct {
        std::size_t limit, expected, size;
    } cases[] = {
        {bytes.size(), bytes.size(), bytes.size()},
        {bytes.size() - 1, bytes.size(), bytes.size()},  // one more than the limit
        {bytes.size(), 0, bytes.size()},                 // reported as empty
        {bytes.size(), 4096, bytes.size()},              // reported as less
        {bytes.size() * 2, bytes.size() * 2, bytes.size()},  // reported as more
    };
    for (const auto& c : cases) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::string read = ReadToEnd(fd, c.limit, c.expected);
        ::close(fd);
        EXPECT_EQ(read, bytes.substr(0, std::min(c.size, c.limit + 1))) << c.limit << " " << c.expected;
    }
}

}  // namespace
}  // namespace wendle
