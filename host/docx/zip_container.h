// A ZIP container of deflated entries, in memory: each entry's local header
// and data in the order given, then the central directory. No ZIP64: a
// package whose sizes or offsets pass 32 bits is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/docx/deflated_entry.h"

namespace wendle {

struct ZipContainerEntry {
    std::string name;  // UTF-8
    DeflatedEntry* data = nullptr;  // finished; its bytes move into the container
};

// The container's bytes in bytes; 0, or Failure (nothing moved) when it would
// need ZIP64.
std::int32_t WriteZipContainer(const std::vector<ZipContainerEntry>& entries, std::string& bytes);

}  // namespace wendle
