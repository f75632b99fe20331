/*
 * Compresses the data of one ZIP entry with zlib while it arrives. Write updates the CRC and size
 * of the input and passes it to Deflate, which appends the output to a list of pieces. Finish ends
 * the stream and frees the compressor, after which MoveBytesTo can hand the pieces over; the calls
 * belong in that order.
 */
#include "host/docx/deflated_entry.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "host/docx/opc_package.h"

namespace wendle {
namespace {

constexpr int CompressionLevel = 1;
// Negative window bits make zlib emit raw deflate without its own header and trailer, the form a
// ZIP entry holds.
constexpr int RawDeflateWindowBits = -MAX_WBITS;
constexpr int MemoryLevel = MAX_MEM_LEVEL;
// Output goes out in pieces: a small entry takes a small one, a large one
// grows by whole megabytes instead of doubling one string.
constexpr std::size_t FirstPieceBytes = 16 * 1024;
constexpr std::size_t PieceBytes = 1024 * 1024;

}  // namespace

struct DeflatedEntry::Compressor {
    z_stream stream{};
    bool started = false;

    Compressor() {
        started = deflateInit2(&stream, CompressionLevel, Z_DEFLATED, RawDeflateWindowBits, MemoryLevel,
                               Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Compressor() {
        if (started) deflateEnd(&stream);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
};

DeflatedEntry::DeflatedEntry()
    : compressor_(std::make_unique<Compressor>()),
      started_(compressor_->started),
      crc_(static_cast<std::uint32_t>(crc32_z(0, nullptr, 0))) {}

DeflatedEntry::~DeflatedEntry() = default;

std::int32_t DeflatedEntry::Write(std::string_view bytes) {
    // Finish has released the compressor, so a write after it ends here with Failure.
    if (!started_ || compressor_ == nullptr) return Failure;
    if (bytes.empty()) return 0;
    crc_ = static_cast<std::uint32_t>(
        crc32_z(crc_, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
    size_ += bytes.size();
    return Deflate(bytes, Z_NO_FLUSH);
}

std::int32_t DeflatedEntry::Finish() {
    if (!started_) return Failure;
    if (compressor_ == nullptr) return 0;
    const std::int32_t status = Deflate({}, Z_FINISH);
    compressor_.reset();  // its window and tables are large
    return status;
}

void DeflatedEntry::MoveBytesTo(std::string& out) {
    for (Piece& piece : pieces_) {
        out.append(piece.bytes.get(), piece.size);
        piece = Piece{};
    }
    pieces_.clear();
}

std::int32_t DeflatedEntry::Deflate(std::string_view bytes, int flush) {
    z_stream& stream = compressor_->stream;
    // zlib takes at most 4 GiB less one byte per call.
    constexpr std::size_t MaxInput = std::numeric_limits<uInt>::max();
    while (true) {
        const std::size_t input = std::min(bytes.size(), MaxInput);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = static_cast<uInt>(input);
        // Input beyond the range of uInt takes several rounds, and just the last may carry
        // Z_FINISH: ending the stream earlier would shut out the rest.
        const int callFlush = input == bytes.size() ? flush : Z_NO_FLUSH;
        int result = Z_OK;
        do {
            // A new piece is started once the last one is full, so deflate is given room on each
            // call: 16 KiB at first, then 1 MiB at a time.
            if (pieces_.empty() || pieces_.back().size == pieces_.back().capacity) {
                const std::size_t capacity = pieces_.empty() ? FirstPieceBytes : PieceBytes;
                pieces_.push_back(Piece{std::make_unique_for_overwrite<char[]>(capacity), 0, capacity});
            }
            Piece& piece = pieces_.back();
            const std::size_t room = piece.capacity - piece.size;
            stream.next_out = reinterpret_cast<Bytef*>(piece.bytes.get() + piece.size);
            stream.avail_out = static_cast<uInt>(room);
            result = deflate(&stream, callFlush);
            const std::size_t produced = room - stream.avail_out;
            piece.size += produced;
            compressedSize_ += produced;
            // Z_BUF_ERROR is let through. When the output exactly fills a piece, the loop calls
            // again in case more is pending; if nothing is, zlib reports that error, avail_out
            // stays above zero and the loop ends normally.
            if (result == Z_STREAM_ERROR) return Failure;
            // Done with this input when it is all taken and, for the end of
            // the data, when the compressor has said so.
        } while (callFlush == Z_FINISH ? result != Z_STREAM_END : stream.avail_out == 0);
        bytes.remove_prefix(input);
        if (bytes.empty()) return 0;
    }
}

}  // namespace wendle
