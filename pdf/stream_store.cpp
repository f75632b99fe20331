/*
 * Copies byte strings into a list of heap blocks and returns where each one went, as a block
 * index, offset and size. View resolves such a place until ReleaseBefore frees its block. New
 * bytes go only into the last block.
 */
#include "pdf/stream_store.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "text/free_memory.h"

namespace wendle {

StoredBytes StreamStore::Append(std::string_view data) {
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < data.size()) {
        // With the default sizes blocks grow 1, 2, 4 and so on up to 64 MiB; a string larger than
        // the next step gets a block of its exact size.
        const std::size_t next =
            blocks_.empty() ? sizes_.first : std::min(blocks_.back().capacity * 2, sizes_.largest);
        if (sizes_.returnFreed && !blocks_.empty() && next == sizes_.largest) ReturnFreeMemory();
        Block block;
        block.capacity = std::max(next, data.size());
        // Left uninitialised: only the bytes written are ever touched.
        block.data.reset(new char[block.capacity]);
        blocks_.push_back(std::move(block));
    }
    Block& block = blocks_.back();
    const StoredBytes stored{blocks_.size() - 1, block.used, data.size()};
    if (!data.empty()) std::memcpy(block.data.get() + block.used, data.data(), data.size());
    block.used += data.size();
    return stored;
}

std::string_view StreamStore::View(const StoredBytes& bytes) const {
    const Block& block = blocks_.at(bytes.block);
    if (!block.data) throw std::logic_error("StreamStore::View of a released block");
    return {block.data.get() + bytes.offset, bytes.size};
}

void StreamStore::ReleaseBefore(std::size_t block) noexcept {
    for (std::size_t i = 0; i < std::min(block, blocks_.size()); ++i) {
        // The emptied entry stays in the list, so indices already handed out keep naming the same
        // block.
        blocks_[i].data.reset();
        blocks_[i].capacity = 0;
    }
}

}  // namespace wendle
