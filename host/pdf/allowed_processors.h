// How many processors this process may keep busy at once: those its
// affinity mask lets it run on, fewer when its control group caps its
// processor time (a container given two processors' worth of a large
// machine). The layout threads are counted from it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace wendle {

// Worked out on the first call and remembered; at least 1.
std::size_t AllowedProcessors();

// The processors' worth of time that a cgroup v2 cpu.max text ("QUOTA
// PERIOD" in microseconds, QUOTA "max" for none) grants; nothing when it
// sets no cap or cannot be read.
std::optional<double> CpuMaxProcessors(std::string_view cpuMax);

// The same for cgroup v1's cpu.cfs_quota_us and cpu.cfs_period_us texts
// (a quota of -1 sets no cap).
std::optional<double> CfsQuotaProcessors(std::string_view quota, std::string_view period);

// affinity processors (0 when unknown, then machine) under a cap of some
// processors' worth of time: a part of a processor still takes a thread.
std::size_t ProcessorsWithin(std::size_t affinity, std::size_t machine, std::optional<double> cap);

// The cgroup path of this process in a /proc/self/cgroup text: the v2 line
// ("0::/path") when controller is empty, else the v1 line whose controller
// list names it ("4:cpu,cpuacct:/path"); nothing when there is none.
std::optional<std::string_view> CgroupPath(std::string_view procSelfCgroup, std::string_view controller);

struct CgroupMount {
    std::string_view root;   // the group mounted there
    std::string_view point;  // where it is mounted
};

// Where a /proc/self/mountinfo text mounts the cgroup v2 hierarchy
// (controller empty) or the v1 hierarchy of controller.
std::optional<CgroupMount> FindCgroupMount(std::string_view mountInfo, std::string_view controller);

}  // namespace wendle
