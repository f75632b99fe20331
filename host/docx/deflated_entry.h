// The data of one ZIP entry, deflated as it is written, with the CRC-32 and
// the size of what went in. Raw deflate at level 1 with the largest memory
// level: the body of a large document deflates about three times faster than
// at the default level, for files about a fifth larger.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wendle {

class DeflatedEntry {
public:
    DeflatedEntry();
    ~DeflatedEntry();
    DeflatedEntry(const DeflatedEntry&) = delete;
    DeflatedEntry& operator=(const DeflatedEntry&) = delete;

    // False when the compressor could not be set up (out of memory).
    bool Started() const { return started_; }
    // 0, or the packaging API's failure code.
    std::int32_t Write(std::string_view bytes);
    // Ends the data (once; again it does nothing); nothing may be written
    // after it.
    std::int32_t Finish();

    std::uint32_t crc32() const { return crc_; }
    std::uint64_t size() const { return size_; }
    std::uint64_t compressedSize() const { return compressedSize_; }
    // Appends the deflated bytes (once finished) to out and lets them go, a
    // piece at a time, so that they are never held twice.
    void MoveBytesTo(std::string& out);

private:
    struct Compressor;

    std::int32_t Deflate(std::string_view bytes, int flush);

    // Deflated output; its bytes are left uninitialised until deflate writes
    // them, where a string would first fill each new piece with zeros.
    struct Piece {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
        std::size_t capacity = 0;
    };

    std::unique_ptr<Compressor> compressor_;  // null once finished
    bool started_ = false;
    std::vector<Piece> pieces_;
    std::uint32_t crc_ = 0;
    std::uint64_t size_ = 0;
    std::uint64_t compressedSize_ = 0;
};

}  // namespace wendle
