// The lowest layer of the PDF writer: numbered object bodies, the text form
// of numbers, stream objects and the serialisation into file bytes with the
// cross-reference table. No compression and no PDF library: every body is
// ASCII text built by the layers above.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/packed_streams.h"
#include "pdf/stream_store.h"
#include "text/atomic_file.h"

namespace wendle {

// Object bodies; the body at index i is indirect object i + 1, generation 0.
// Bodies added in one piece are kept end to end in a few large blocks, as a
// document with a million links has a million annotations of a hundred
// bytes or so; a body set after its number was reserved keeps a string of
// its own.
class PdfObjects {
public:
    // Appends an empty body and returns its number, so bodies written early
    // can refer to objects built later.
    std::int32_t Reserve();
    // Replaces the body of a reserved number; std::out_of_range otherwise.
    void Set(std::int32_t number, std::string body);
    std::int32_t Add(std::string_view body);
    // A stream object whose data stays packed in the store until the file is
    // written: the same bytes as Add(StreamObject(data)) without a copy of
    // the data. Streams of a store are added in the order they were stored,
    // all from one store.
    std::int32_t AddStream(PackedStreams& store, const PackedBytes& data);

    std::size_t Count() const noexcept { return entries_.size(); }
    // For a stored stream, the part before its data.
    std::string_view Body(std::int32_t number) const;

private:
    static constexpr std::uint32_t OwnBody = UINT32_MAX;
    // Small enough for the allocator to serve from memory that the layout
    // has freed, which it keeps; blocks of the size of the page store's would
    // be memory of their own, taken in addition.
    static constexpr std::size_t AddedBlockBytes = std::size_t{64} << 10;
    struct Entry {
        std::uint32_t block = OwnBody;  // in added_, or OwnBody: owned_[offset]
        std::uint32_t size = 0;
        std::uint64_t offset = 0;
    };
    struct StoredStream {
        std::size_t index = 0;  // of the body that frames it
        PackedBytes data;
    };
    std::vector<Entry> entries_;
    StreamStore added_{StreamStore::BlockSizes{AddedBlockBytes, AddedBlockBytes, false}};
    std::vector<std::string> owned_;
    std::vector<StoredStream> streams_;  // in index order
    PackedStreams* store_ = nullptr;

    std::size_t IndexOf(std::int32_t number) const;  // std::out_of_range for no object
    std::string_view View(const Entry& entry) const;

    // The file, in pieces; Self is PdfObjects or const PdfObjects, and a
    // mutable one is emptied as it is written.
    template <typename Self>
    static void Write(Self& objects, std::int32_t root, const BytePieces& add);
    // The file's size, or a little more.
    std::size_t FileSize() const;

    friend std::string WritePdfFile(const PdfObjects& objects, std::int32_t root);
    friend std::string WritePdfFile(PdfObjects&& objects, std::int32_t root);
    friend void WritePdfFile(PdfObjects&& objects, std::int32_t root, const BytePieces& add);
};

// Fixed notation, three decimals correctly rounded (ties to even), trailing
// zeros and a trailing point removed; "0" for magnitudes below 0.0005.
// Raises "PDF position is out of range" for text over 48 characters and for
// values that are not finite.
std::string FormatNumber(float value);
// FormatNumber's text appended to out, without a string of its own.
void AppendNumber(std::string& out, float value);

// "<< /Length n >>\nstream\n" data "\nendstream"; no filter.
std::string StreamObject(std::string_view data);

// "[x0 y0 x1 y1]" with the low corner rounded down and the high corner up.
std::string RectArray(float x0, float y0, float x1, float y1);

// Raises "The PDF exceeds the supported file size." when an object offset
// does not fit the ten digits of a cross-reference entry.
void CheckObjectOffset(std::uint64_t offset);

// Header, framed objects, cross-reference table and trailer. The overloads
// taking the objects by value free each body once it has been copied, and
// each block of the stream store once the file has passed it, so the largest
// documents do not hold their bodies twice.
std::string WritePdfFile(const PdfObjects& objects, std::int32_t root);
std::string WritePdfFile(PdfObjects&& objects, std::int32_t root);
// The same bytes handed to add in pieces of about AtomicWriteChunkBytes, so
// that the file is never held whole.
void WritePdfFile(PdfObjects&& objects, std::int32_t root, const BytePieces& add);

}  // namespace wendle
