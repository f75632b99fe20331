/*
 * Packs each stream in a reused buffer before storing it, and unpacks it again on request.
 */
#include "pdf/packed_streams.h"

#include "pdf/byte_packing.h"

namespace wendle {

PackedBytes PackedStreams::Append(std::string_view data) {
    // PackBytes appends, so the previous stream's bytes must go first.
    packing_.clear();
    PackBytes(data, packing_, table_);
    return PackedBytes{store_.Append(packing_), data.size()};
}

void PackedStreams::UnpackTo(const PackedBytes& bytes, std::string& out) const {
    out.reserve(out.size() + bytes.size);
    UnpackBytes(store_.View(bytes.packed), out);
}

std::string PackedStreams::Unpacked(const PackedBytes& bytes) const {
    std::string out;
    UnpackTo(bytes, out);
    return out;
}

}  // namespace wendle
