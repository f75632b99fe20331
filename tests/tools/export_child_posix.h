// wendle-export as a child process under limits the test sets: an address
// space limit, extra environment, a signal sent once its temporary file
// appears.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace wendle::testing {

struct ChildLimits {
    std::uint64_t addressSpaceBytes = 0;  // 0: none
    std::vector<std::string> environment;  // NAME=value, in place of this process's NAME
    // Sent as soon as a temporary file of the atomic write appears in
    // watchFolder; 0: none.
    int signal = 0;
    std::filesystem::path watchFolder;
};

struct ChildEnd {
    int exitCode = -1;  // when it exited
    int signal = 0;     // when a signal ended it
    bool signalSent = false;
    std::string err;
};

ChildEnd RunExporter(const std::filesystem::path& exporter, const std::vector<std::string>& args,
                     const ChildLimits& limits, const std::filesystem::path& scratch);

// True in a build with AddressSanitizer, whose shadow memory no address space
// limit admits and which must come before any preloaded library.
bool AddressSanitized();

}  // namespace wendle::testing
