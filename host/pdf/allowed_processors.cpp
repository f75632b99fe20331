/*
 * Works out how many processors the process can use from the scheduler's affinity mask, or the
 * machine's count when the mask is unknown, lowered by the CPU quota of its control groups. The
 * group path found in /proc/self/cgroup is joined to the mount found in /proc/self/mountinfo, and
 * the quota files are read there and in the folders above. Among the caps an empty optional means
 * that no cap is known, so an unreadable or malformed file leaves the count as it was. The text
 * parsers read no files, and the views they return point into the caller's text, which must
 * outlive them.
 */
#include "host/pdf/allowed_processors.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace wendle {
namespace {

std::string_view Trimmed(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// Accepts a whole decimal number only: an empty text, trailing characters or an overflow give
// nothing. A leading minus is read, so v1's -1 gets as far as Share.
std::optional<long long> Number(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// 150000 over 100000 gives 1.5 processors. Zero and negative values count as no cap, which also
// keeps the division away from zero.
std::optional<double> Share(std::optional<long long> quota, std::optional<long long> period) {
    if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
    return static_cast<double>(*quota) / static_cast<double>(*period);
}

std::optional<double> Tighter(std::optional<double> a, std::optional<double> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

// A whole small file, or nothing when it cannot be read.
std::optional<std::string> FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Read to the end of the stream and not by size, since files under /proc report a size of 0.
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return text;
}

// The kernel refuses a mask smaller than its own with EINVAL, so the size doubles until a call
// succeeds; any other error ends the search. 0 tells ProcessorsWithin that the mask is unknown.
std::size_t AffinityProcessors() {
    // Sets larger than the default one for machines of more than 1024.
    for (int size = 1024; size <= (1 << 20); size *= 2) {
        cpu_set_t* const set = CPU_ALLOC(static_cast<std::size_t>(size));
        if (set == nullptr) return 0;
        const std::size_t bytes = CPU_ALLOC_SIZE(static_cast<std::size_t>(size));
        if (::sched_getaffinity(0, bytes, set) == 0) {
            const int count = CPU_COUNT_S(bytes, set);
            CPU_FREE(set);
            return static_cast<std::size_t>(std::max(count, 0));
        }
        CPU_FREE(set);
        if (errno != EINVAL) return 0;
    }
    return 0;
}

// Whether a comma-separated list names item.
bool Lists(std::string_view list, std::string_view item) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        // Whole items are compared, so "cpu" is not found in "cpuset,cpuacct".
        if (list.substr(0, comma) == item) return true;
        list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
    }
    return false;
}

// The next line of text, taken off it.
std::string_view NextLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a newline empties the text, so that callers looping until it is empty
    // come to an end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

// The tightest cap of the group at path in the hierarchy mounted at mount
// and of every group above it that is mounted too: a parent's cap holds for
// its children. A part of the path missing here is passed over.
template <typename ReadCap>
std::optional<double> CapAlong(const CgroupMount& mount, std::string_view path, const ReadCap& readCap) {
    path = Trimmed(path);
    // The path in /proc/self/cgroup may start with the group that is mounted, which is not
    // repeated below the mount point. With root "/pod/x" and path "/pod/x/app" only "/app" is
    // appended; a root of "/" cuts nothing.
    const std::string_view root = mount.root == "/" ? std::string_view() : mount.root;
    if (path.substr(0, root.size()) == root) path.remove_prefix(root.size());
    const std::string base(mount.point);
    std::optional<double> cap;
    std::string group(path);
    // For "/a/b" this reads the folders of "/a/b", "/a" and last the mount point itself. The group
    // "/" is stripped to an empty one first, so its folder is read just once.
    for (;;) {
        while (!group.empty() && group.back() == '/') group.pop_back();
        cap = Tighter(cap, readCap(base + group + "/"));
        const std::size_t slash = group.rfind('/');
        if (group.empty() || slash == std::string::npos) break;
        group.erase(slash);
    }
    return cap;
}

// Both hierarchies may be mounted at once, so each is looked up and the tighter cap holds. groups
// and mounts have to live through the whole function, as the paths and mounts are views into them.
std::optional<double> CgroupCap() {
    const std::optional<std::string> groups = FileText("/proc/self/cgroup");
    const std::optional<std::string> mounts = FileText("/proc/self/mountinfo");
    if (!groups || !mounts) return std::nullopt;
    std::optional<double> cap;
    const auto v2Path = CgroupPath(*groups, {});
    const auto v2Mount = FindCgroupMount(*mounts, {});
    if (v2Path && v2Mount) {
        cap = Tighter(cap, CapAlong(*v2Mount, *v2Path, [](const std::string& folder) {
            const auto text = FileText(folder + "cpu.max");
            return text ? CpuMaxProcessors(*text) : std::nullopt;
        }));
    }
    const auto v1Path = CgroupPath(*groups, "cpu");
    const auto v1Mount = FindCgroupMount(*mounts, "cpu");
    if (v1Path && v1Mount) {
        cap = Tighter(cap, CapAlong(*v1Mount, *v1Path, [](const std::string& folder) {
            const auto quota = FileText(folder + "cpu.cfs_quota_us");
            const auto period = FileText(folder + "cpu.cfs_period_us");
            return quota && period ? CfsQuotaProcessors(*quota, *period) : std::nullopt;
        }));
    }
    return cap;
}

}  // namespace

std::optional<double> CpuMaxProcessors(std::string_view cpuMax) {
    cpuMax = Trimmed(cpuMax);
    const std::size_t space = cpuMax.find(' ');
    const std::string_view quota = cpuMax.substr(0, space);
    // The period may be left out; the kernel's default is 100 ms.
    const std::string_view period = space == std::string_view::npos ? "100000" : Trimmed(cpuMax.substr(space));
    if (quota == "max") return std::nullopt;
    return Share(Number(quota), Number(period));
}

std::optional<double> CfsQuotaProcessors(std::string_view quota, std::string_view period) {
    return Share(Number(Trimmed(quota)), Number(Trimmed(period)));
}

// The cap can only lower the count and is rounded up: 8 processors under a cap of 2.5 give 3,
// under 0.5 give 1, and under 16 stay 8. The last step covers hardware_concurrency returning 0
// while the affinity is unknown too.
std::size_t ProcessorsWithin(std::size_t affinity, std::size_t machine, std::optional<double> cap) {
    std::size_t count = affinity > 0 ? affinity : machine;
    if (cap && std::isfinite(*cap) && *cap < static_cast<double>(count)) {
        count = static_cast<std::size_t>(std::ceil(*cap));
    }
    return std::max<std::size_t>(count, 1);
}

std::optional<std::string_view> CgroupPath(std::string_view procSelfCgroup, std::string_view controller) {
    while (!procSelfCgroup.empty()) {
        const std::string_view line = NextLine(procSelfCgroup);
        // hierarchy-ID:controller-list:path, and the path may hold colons.
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view id = line.substr(0, first);
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string_view path = line.substr(second + 1);
        if (controller.empty() ? id == "0" && controllers.empty() : Lists(controllers, controller)) return path;
    }
    return std::nullopt;
}

std::optional<CgroupMount> FindCgroupMount(std::string_view mountInfo, std::string_view controller) {
    while (!mountInfo.empty()) {
        // ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE SUPER-OPTIONS
        std::string_view line = NextLine(mountInfo);
        // Six fields are kept before the tags, so dash becomes 6 and type, source and
        // super-options land in fields[6] to fields[8].
        std::string_view fields[10];
        std::size_t count = 0;
        std::size_t dash = 0;
        while (!line.empty() && count < std::size(fields)) {
            const std::size_t space = line.find(' ');
            const std::string_view field = line.substr(0, space);
            line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
            if (field.empty()) continue;
            // Counts as the separator only after the six fixed fields, so a root or mount point
            // named "-" is not taken for it.
            if (field == "-" && dash == 0 && count >= 6) {
                dash = count;
                continue;
            }
            // Optional tags before the dash are not kept.
            if (count < 6 || dash != 0) fields[count++] = field;
        }
        if (dash == 0 || count < dash + 3) continue;
        const std::string_view type = fields[dash];
        const std::string_view options = fields[dash + 2];
        // A v1 mount names its controllers in the super-options, as in "rw,cpu,cpuacct"; for v2
        // the type alone decides.
        const bool wanted = controller.empty() ? type == "cgroup2" : type == "cgroup" && Lists(options, controller);
        // Mount points with spaces are escaped (\040); the cgroup ones have none.
        if (wanted) return CgroupMount{fields[3], fields[4]};
    }
    return std::nullopt;
}

std::size_t AllowedProcessors() {
    // The static is initialised once even when several threads call first. A later change of the
    // mask or the quota is not noticed.
    static const std::size_t count =
        ProcessorsWithin(AffinityProcessors(), std::thread::hardware_concurrency(), CgroupCap());
    return count;
}

}  // namespace wendle
