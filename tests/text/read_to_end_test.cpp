// Reading a pipe to its end against a limit: the limit itself is reached,
// one byte more is seen as more.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "host/text/read_to_end.h"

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

}  // namespace
}  // namespace wendle
