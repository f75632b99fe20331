// The processors the layout threads are counted from: control-group caps
// read from their texts and combined with the affinity mask.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <string>
#include <utility>
#include <thread>

#include "host/pdf/allowed_processors.h"

namespace wendle {
namespace {

// The text is a quota and a period, and the result their quotient: 150000 over 100000 is 1.5. A
// quota or period of zero, a negative quota, a word other than max or a third field gives no cap,
// not a cap of zero.
TEST(AllowedProcessors, CpuMaxText) {
    const struct {
        const char* text;
        std::optional<double> processors;
    } cases[] = {
        {"max 100000\n", std::nullopt},
        {"max\n", std::nullopt},
        {"200000 100000\n", 2.0},
        {"150000 100000", 1.5},
        {"50000 100000\n", 0.5},
        {"100000\n", 1.0},  // the period left to its default
        {"  300000   100000 \n", 3.0},
        {"", std::nullopt},
        {"0 100000\n", std::nullopt},
        {"-1 100000\n", std::nullopt},
        {"100000 0\n", std::nullopt},
        {"lots 100000\n", std::nullopt},
        {"100000 100000 extra\n", std::nullopt},
    };
    // The quotients used are exact in binary, so plain equality will do. The quotes make blanks
    // and line breaks in a failing text visible.
    for (const auto& c : cases) EXPECT_EQ(CpuMaxProcessors(c.text), c.processors) << '"' << c.text << '"';
}

// Here quota and period come as two texts, and -1 stands for no limit. The row with 25000 over
// 50000 shows that the period is really read: against 100000 it would give 0.25.
TEST(AllowedProcessors, CfsQuotaTexts) {
    EXPECT_EQ(CfsQuotaProcessors("-1\n", "100000\n"), std::nullopt);
    EXPECT_EQ(CfsQuotaProcessors("200000\n", "100000\n"), 2.0);
    EXPECT_EQ(CfsQuotaProcessors("25000\n", "50000\n"), 0.5);
    EXPECT_EQ(CfsQuotaProcessors("", "100000\n"), std::nullopt);
}

TEST(AllowedProcessors, AffinityUnderACap) {
    const struct {
        // Zero means unknown for both counts.
        std::size_t affinity, machine;
        std::optional<double> cap;
        std::size_t expected;
    } cases[] = {
        {4, 16, std::nullopt, 4},   // affinity alone
        {0, 16, std::nullopt, 16},  // affinity unknown: the machine
        {0, 0, std::nullopt, 1},    // nothing known: one
        {16, 16, 2.0, 2},           // a two-processor container on a large machine
        {16, 16, 1.5, 2},           // part of a processor still takes a thread
        {16, 16, 0.25, 1},
        {2, 16, 8.0, 2},            // the cap above the affinity
        {0, 8, 3.0, 3},
    };
    // The cap is rounded up and the smaller number wins: 1.5 under 16 gives 2, 0.25 gives 1, and
    // 8.0 leaves an affinity of 2 as it is. A missing cap is printed as -1.
    for (const auto& c : cases) {
        EXPECT_EQ(ProcessorsWithin(c.affinity, c.machine, c.cap), c.expected)
            << c.affinity << " of " << c.machine << " under " << c.cap.value_or(-1);
    }
}

TEST(AllowedProcessors, CgroupPathOfTheProcess) {
    // The version 2 line has an empty controller field, so the empty name asks for it. Version 1
    // lines name their controllers, separated by commas.
    const std::string v2 = "0::/user.slice/user-0.slice/session-3.scope\n";
    const std::string v1 =
        "12:pids:/docker/abc\n"
        "4:cpu,cpuacct:/docker/abc\n"
        "1:name=systemd:/docker/abc\n";
    // The path itself holds a colon, so only the first two colons of a line separate fields.
    const std::string hybrid = "5:cpuset:/\n0::/a:b\n";
    EXPECT_EQ(CgroupPath(v2, ""), "/user.slice/user-0.slice/session-3.scope");
    EXPECT_EQ(CgroupPath(v2, "cpu"), std::nullopt);
    EXPECT_EQ(CgroupPath(v1, ""), std::nullopt);
    EXPECT_EQ(CgroupPath(v1, "cpu"), "/docker/abc");
    // Either name in "cpu,cpuacct" finds the line, but each must match whole.
    EXPECT_EQ(CgroupPath(v1, "cpuacct"), "/docker/abc");
    EXPECT_EQ(CgroupPath(hybrid, "cpu"), std::nullopt);  // cpuset is not cpu
    EXPECT_EQ(CgroupPath(hybrid, ""), "/a:b");
    EXPECT_EQ(CgroupPath("", ""), std::nullopt);
    EXPECT_EQ(CgroupPath("garbage", "cpu"), std::nullopt);
}

TEST(AllowedProcessors, CgroupMountPoints) {
    // The fourth field is the root within the hierarchy and the fifth the mount point. Optional
    // fields such as shared:9 may follow, so the file system type has to be found after the lone
    // dash.
    const std::string hybrid =
        "36 27 0:32 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
        "37 36 0:33 / /sys/fs/cgroup/cpu rw,relatime shared:9 - cgroup cgroup rw,cpu\n"
        "38 36 0:34 / /sys/fs/cgroup/cpuacct rw,relatime - cgroup cgroup rw,cpuacct\n"
        "39 36 0:35 / /sys/fs/cgroup/unified rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n";
    // In a container the root is the group's own path instead of "/".
    const std::string container =
        "1290 1289 0:28 /docker/abc /sys/fs/cgroup/cpu,cpuacct ro,nosuid - cgroup cgroup rw,cpu,cpuacct\n"
        "1291 1289 0:29 /docker/abc /sys/fs/cgroup/memory ro - cgroup cgroup rw,memory\n";
    const std::string v2 = "30 23 0:26 / /sys/fs/cgroup rw,nosuid master:4 - cgroup2 cgroup2 rw\n";
    const struct {
        const std::string* text;
        const char* controller;
        std::optional<std::pair<std::string, std::string>> mount;
    } cases[] = {
        {&hybrid, "cpu", std::pair{"/", "/sys/fs/cgroup/cpu"}},
        {&hybrid, "", std::pair{"/", "/sys/fs/cgroup/unified"}},
        {&hybrid, "memory", std::nullopt},
        {&container, "cpu", std::pair{"/docker/abc", "/sys/fs/cgroup/cpu,cpuacct"}},
        {&container, "", std::nullopt},
        {&v2, "", std::pair{"/", "/sys/fs/cgroup"}},
        {&v2, "cpu", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = FindCgroupMount(*c.text, c.controller);
        // Stops the test on a mismatch, so that below both sides are known to hold a value.
        ASSERT_EQ(found.has_value(), c.mount.has_value()) << *c.text << c.controller;
        if (found) {
            EXPECT_EQ(found->root, c.mount->first);
            EXPECT_EQ(found->point, c.mount->second);
        }
    }
}

TEST(AllowedProcessors, FollowsTheAffinityMask) {
    // In a child process, so that this one's mask and remembered count stay.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        // The processor it is running on is one the child may use, whereas processor 0 may be
        // outside its allowed set.
        const int here = ::sched_getcpu();
        CPU_SET(static_cast<std::size_t>(here < 0 ? 0 : here), &one);
        // Status 100 is kept for this failure, and the count is capped at 99 so that it cannot be
        // mistaken for it. _exit leaves the test runner's exit handlers and buffered output to the
        // parent.
        if (::sched_setaffinity(0, sizeof one, &one) != 0) ::_exit(100);
        ::_exit(static_cast<int>(std::min<std::size_t>(AllowedProcessors(), 99)));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 100) << "could not set the affinity";
    EXPECT_EQ(WEXITSTATUS(status), 1);

    const std::size_t allowed = AllowedProcessors();
    EXPECT_GE(allowed, 1u);
    // hardware_concurrency gives 0 when the number is unknown, and then there is no upper bound to
    // check.
    if (std::thread::hardware_concurrency() > 0) {
        EXPECT_LE(allowed, std::thread::hardware_concurrency());
    }
}

}  // namespace
}  // namespace wendle
