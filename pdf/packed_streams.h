// The finished pages' content streams of an export, packed (byte_packing.h)
// into a stream store until the file is written. A line-heavy document draws
// more than fifty times its own size in page text, which held as it is
// would be most of a gigabyte; packed it is a small part of that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/stream_store.h"

namespace wendle {

// Where a packed stream is, and its size unpacked.
struct PackedBytes {
    StoredBytes packed;
    std::size_t size = 0;
};

class PackedStreams {
public:
    PackedBytes Append(std::string_view data);
    // Appends the stream's bytes to out; its block must not have been
    // released.
    void UnpackTo(const PackedBytes& bytes, std::string& out) const;
    std::string Unpacked(const PackedBytes& bytes) const;
    // Frees every block before the given one.
    void ReleaseBefore(std::size_t block) noexcept { store_.ReleaseBefore(block); }
    void ReleaseAll() noexcept { store_.ReleaseAll(); }

private:
    StreamStore store_;
    std::string packing_;
    std::vector<std::uint32_t> table_;
};

}  // namespace wendle
