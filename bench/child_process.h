// What the benchmarks share for measuring in fresh processes: running this
// executable again, reading its peak, and holding it to one processor.
#pragma once

#include <sched.h>

#include <string>
#include <vector>

namespace wendle::bench {

// Runs this executable with args and returns what it printed on standard
// output; empty when it could not be started.
std::string RunSelf(std::vector<std::string> args);

// A field of /proc/self/status in KiB ("VmHWM", "VmRSS"); 0 when absent.
long StatusKilobytes(const char* field);

// Has the C library serve every allocation from its heap and keep what is
// freed, so that repeated runs reuse memory whatever their size. Without it
// an allocation above the library's mapping threshold, which moves with what
// earlier runs freed, is mapped fresh every time and its pages zeroed by the
// kernel: a run would pay for that or not depending on the runs before it.
void KeepHeap();

// The times of one shape at a small and a large size, taken in rounds of
// one run at each size in turn, pooled from the children that took them.
class GrowthSamples {
public:
    // Adds the rounds a child printed, one "small large" pair a line.
    void AddPrinted(const std::string& printed);

    double BestSmall() const;
    double BestLarge() const;
    // The median over rounds of large / small. A round's two runs are taken
    // next to each other, so a spell in which the processor runs faster or
    // slower changes both; the best of each size alone would favour the
    // shorter run, which fits in a fast spell more often.
    double Growth() const;

private:
    std::vector<double> small_, large_;
};

// Holds this thread, and the processes it starts, to the processor it is on
// until destroyed. On a shared host one virtual processor can run at half
// the speed of another for seconds at a time (its physical core is busy with
// another guest), so sizes compared for growth are timed on one processor,
// one after the other.
class OneProcessor {
public:
    OneProcessor();
    ~OneProcessor();
    OneProcessor(const OneProcessor&) = delete;
    OneProcessor& operator=(const OneProcessor&) = delete;

private:
    cpu_set_t before_{};
    bool pinned_ = false;
};

}  // namespace wendle::bench
