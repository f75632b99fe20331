/*
 * Reruns this executable in fresh processes and steadies the conditions its timings are taken
 * under. RunSelf hands back the text a child printed, which GrowthSamples can parse into paired
 * times and reduce to a growth ratio. KeepHeap and OneProcessor change the calling process or
 * thread, so they belong before the timed work.
 */
#include "bench/child_process.h"

#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <fstream>

extern char** environ;

namespace wendle::bench {

std::string RunSelf(std::vector<std::string> args) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid;
    const int failed = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child holds its own copy of the write end. Until this one is closed too, the read loop
    // below would never see end of file.
    close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    if (failed != 0) return {};
    int status = 0;
    // The pipe is drained before this wait, because a child blocked on a full pipe would never
    // exit.
    waitpid(pid, &status, 0);
    return output;
}

long StatusKilobytes(const char* field) {
    const std::string prefix = std::string(field) + ":";
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon in prefix keeps a field from matching a longer name; atol skips the padding
        // and stops at the unit.
        if (line.starts_with(prefix)) return std::atol(line.c_str() + prefix.size());
    }
    return 0;
}

void GrowthSamples::AddPrinted(const std::string& printed) {
    std::istringstream lines(printed);
    double small = 0, large = 0;
    while (lines >> small >> large) {
        small_.push_back(small);
        large_.push_back(large);
    }
}

double GrowthSamples::BestSmall() const {
    return small_.empty() ? 0 : *std::min_element(small_.begin(), small_.end());
}

double GrowthSamples::BestLarge() const {
    return large_.empty() ? 0 : *std::min_element(large_.begin(), large_.end());
}

double GrowthSamples::Growth() const {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < small_.size(); ++i) {
        if (small_[i] > 0) ratios.push_back(large_[i] / small_[i]);
    }
    if (ratios.empty()) return 0;
    // Ratios 4.4, 4.0 and 4.1 give the median 4.1; a fourth of 4.3 gives the mean of 4.1 and 4.3,
    // which is 4.2.
    std::sort(ratios.begin(), ratios.end());
    const std::size_t middle = ratios.size() / 2;
    return ratios.size() % 2 == 1 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2;
}

void KeepHeap() {
    constexpr int Gibibyte = 1 << 30;
    ::mallopt(M_MMAP_THRESHOLD, Gibibyte);
    ::mallopt(M_TRIM_THRESHOLD, Gibibyte);
}

OneProcessor::OneProcessor() {
    const int processor = sched_getcpu();
    // Returning here leaves pinned_ false, so the destructor restores nothing.
    if (processor < 0 || sched_getaffinity(0, sizeof before_, &before_) != 0) return;
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(static_cast<std::size_t>(processor), &only);
    pinned_ = sched_setaffinity(0, sizeof only, &only) == 0;
}

OneProcessor::~OneProcessor() {
    if (pinned_) sched_setaffinity(0, sizeof before_, &before_);
}

}  // namespace wendle::bench
