// The host layer's attribute ranges: replaced where a new range overlaps,
// joined where touching or overlapping ranges have the same value.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <vector>

#include "host/pdf/attribute_runs.h"

namespace wendle::host {
namespace {

// The cases read {start, end, value} with the end excluded: {0, 3} and {3, 5} touch, while {0, 3}
// and {4, 5} leave a gap at 3.
TEST(AttributeRuns, ChangesReplaceOverlapsAndJoinEqualNeighbours) {
    struct Case {
        const char* name;
        std::vector<AttributeRun> changes;  // applied in order
        // Expected in order of start, whatever order the changes came in; "earlier range" adds {1,
        // 3} after {5, 8} and finds it first.
        std::vector<AttributeRun> runs;
    };
    // In "over several", {1, 5, 3} cuts {0, 2, 1} down to {0, 1, 1}, swallows {2, 4, 2} and leaves
    // {5, 6, 1} of {4, 6, 1}.
    const Case cases[] = {
        {"touching, same value", {{0, 3, 1}, {3, 5, 1}}, {{0, 5, 1}}},
        {"touching, other value", {{0, 3, 1}, {3, 5, 2}}, {{0, 3, 1}, {3, 5, 2}}},
        {"gap", {{0, 3, 1}, {4, 5, 1}}, {{0, 3, 1}, {4, 5, 1}}},
        {"same range replaced", {{2, 6, 1}, {2, 6, 2}}, {{2, 6, 2}}},
        {"inside another", {{0, 10, 1}, {4, 6, 2}}, {{0, 4, 1}, {4, 6, 2}, {6, 10, 1}}},
        {"inside, same value", {{0, 10, 1}, {4, 6, 1}}, {{0, 10, 1}}},
        {"over several", {{0, 2, 1}, {2, 4, 2}, {4, 6, 1}, {1, 5, 3}}, {{0, 1, 1}, {1, 5, 3}, {5, 6, 1}}},
        {"earlier range", {{5, 8, 1}, {1, 3, 1}}, {{1, 3, 1}, {5, 8, 1}}},
        {"bridging equal neighbours", {{0, 2, 1}, {4, 6, 1}, {2, 4, 1}}, {{0, 6, 1}}},
        {"empty range ignored", {{0, 2, 1}, {1, 1, 2}}, {{0, 2, 1}}},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so that no range carries over.
        AttributeRuns runs;
        for (const AttributeRun& change : c.changes) runs.Change(change.start, change.end, change.value);
        EXPECT_EQ(runs.Runs(), c.runs) << c.name;
    }
}

}  // namespace
}  // namespace wendle::host
#endif
