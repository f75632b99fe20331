// Bytes kept end to end in a few large blocks until the file is written: the
// packed content streams of the finished pages (packed_streams.h) and the
// bodies of added objects. The file writer copies them into the file and
// hands each block back as soon as it has passed it. Blocks this large are
// returned to the system when freed, so the stored bytes and the file
// written are not held in memory twice.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace wendle {

// Where stored bytes are: a block and a place in it.
struct StoredBytes {
    std::size_t block = 0;
    std::size_t offset = 0;
    std::size_t size = 0;
};

class StreamStore {
public:
    // Blocks start at first bytes and double up to largest.
    struct BlockSizes {
        std::size_t first = std::size_t{1} << 20;
        std::size_t largest = std::size_t{64} << 20;
        // Before each further block of the largest size, what the allocator
        // keeps free is handed back to the system: pages are stored while
        // the layouts they were drawn from are freed, and a large document
        // would otherwise hold the store and the layouts' peak at once.
        bool returnFreed = true;
    };
    StreamStore() = default;
    explicit StreamStore(BlockSizes sizes) : sizes_(sizes) {}

    // Copies data into the last block, or into a new one where it does not
    // fit; the bytes of one call stay contiguous.
    StoredBytes Append(std::string_view data);
    // The bytes stored; their block must not have been released.
    std::string_view View(const StoredBytes& bytes) const;
    // Frees every block before the given one.
    void ReleaseBefore(std::size_t block) noexcept;
    void ReleaseAll() noexcept { ReleaseBefore(blocks_.size()); }

private:
    struct Block {
        std::unique_ptr<char[]> data;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };
    BlockSizes sizes_;
    std::vector<Block> blocks_;
};

}  // namespace wendle
