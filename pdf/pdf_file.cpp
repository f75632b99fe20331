/*
 * Collects numbered PDF objects and writes them out as a file, and formats the numbers used in
 * their bodies. Reserve and Add hand out object numbers, Set fills or replaces a body, and
 * AddStream records a header whose data stays packed in the caller's store. Write then walks the
 * entries in number order, noting each object's offset as it goes, and ends with the
 * cross-reference table and trailer built from those offsets. Given a mutable PdfObjects it frees
 * bodies and store blocks along the way, so that such an object can be written once; a const one
 * stays whole.
 */
#include "pdf/pdf_file.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "text/atomic_file.h"
#include "text/free_memory.h"

namespace wendle {
namespace {

constexpr std::string_view FileHeader = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
constexpr std::uint64_t MaxObjectOffset = 9'999'999'999;  // ten decimal digits
// The largest float has 39 integer digits; with a sign, the point and three decimals that makes 44
// characters.
constexpr std::size_t MaxNumberText = 48;
constexpr std::size_t XrefEntryBytes = 20;

void AppendDecimal(std::string& out, std::uint64_t value) {
    // A 64-bit value has at most 20 digits, so the conversion cannot run out of room and its error
    // code is not looked at.
    std::array<char, 24> digits{};
    auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), result.ptr);
}

// "0000000015 00000 n \n": the offset in exactly ten digits.
void AppendXrefEntry(std::string& out, std::uint64_t offset) {
    std::array<char, 10> digits{};
    digits.fill('0');
    // Digits are filled from the right: 15 puts '5' at index 9 and '1' at index 8. An offset of
    // more than ten digits would lose its leading ones, so Write calls CheckObjectOffset first.
    for (std::size_t i = digits.size(); offset != 0 && i > 0; --i) {
        digits[i - 1] = static_cast<char>('0' + offset % 10);
        offset /= 10;
    }
    out.append(digits.data(), digits.size());
    out += " 00000 n \n";
}

constexpr std::string_view StreamEnd = "\nendstream";
// How much of the file is written between two hand-backs of the bodies freed
// meanwhile, as they are freed to the allocator and the file grows by them.
constexpr std::size_t ReturnFreedEvery = std::size_t{32} << 20;

}  // namespace

// A mutable PdfObjects is emptied body by body, and its stores block by block.
template <typename Objects>
void PdfObjects::Write(Objects& objects, std::int32_t root, const BytePieces& add) {
    constexpr bool emptied = !std::is_const_v<Objects>;
    const auto& entries = objects.entries_;
    const auto& streams = objects.streams_;
    const std::size_t count = entries.size();
    ChunkedWriter writer(add);
    std::uint64_t written = 0;
    // Counts the bytes passed to the writer, whether or not it has handed them on, since offsets
    // are positions in the finished file.
    auto put = [&](std::string_view piece) {
        writer.Add(piece);
        written += piece.size();
    };

    put(FileHeader);
    std::string xref;
    xref.reserve(count * XrefEntryBytes + 64);
    // The count is one more than the objects because entry 0, the head of the free list, belongs
    // to the table too.
    xref += "xref\n0 ";
    AppendDecimal(xref, count + 1);
    xref += "\n0000000000 65535 f \n";

    std::string frame;
    std::string stream;  // the stream being written, unpacked
    std::size_t nextStream = 0;
    std::uint64_t nextReturn = ReturnFreedEvery;
    for (std::size_t i = 0; i < count; ++i) {
        // The offset must be that of the object's "N 0 obj" line, so it is recorded before the
        // frame is put.
        CheckObjectOffset(written);
        AppendXrefEntry(xref, written);
        frame.clear();
        AppendDecimal(frame, i + 1);
        frame += " 0 obj\n";
        put(frame);
        const Entry& entry = entries[i];
        put(objects.View(entry));
        if constexpr (emptied) {
            if (entry.block == OwnBody) {
                // Swapping with an empty string gives up the buffer, which clear() would keep.
                std::string().swap(objects.owned_[entry.offset]);
            } else {
                // Relies on later entries never pointing into an earlier block, which holds as Add
                // appends bodies in number order.
                objects.added_.ReleaseBefore(entry.block);
            }
        }
        // AddStream appends in rising index order, so one cursor finds each object's stream
        // without a search.
        if (nextStream < streams.size() && streams[nextStream].index == i) {
            const PackedBytes& data = streams[nextStream].data;
            // Streams must have been added in the order they were packed: a later one that pointed
            // into an earlier block would find it released.
            if constexpr (emptied) objects.store_->ReleaseBefore(data.packed.block);
            stream.clear();
            objects.store_->UnpackTo(data, stream);
            put(stream);
            put(StreamEnd);
            ++nextStream;
        }
        put("\nendobj\n");
        if constexpr (emptied) {
            if (written >= nextReturn) {
                ReturnFreeMemory();
                // Counted from the bytes written, not from the last mark, so one object of 100 MiB
                // causes a single hand-back rather than three.
                nextReturn = written + ReturnFreedEvery;
            }
        }
    }
    if constexpr (emptied) {
        // The loop released only blocks before the current one, so the last blocks are still held.
        // The store is null when no stream was added.
        objects.added_.ReleaseAll();
        if (objects.store_ != nullptr) objects.store_->ReleaseAll();
    }
    // startxref must point at the word "xref", so the offset is taken before the table is put.
    const std::uint64_t xrefOffset = written;
    xref += "trailer\n<< /Size ";
    AppendDecimal(xref, count + 1);
    xref += " /Root ";
    AppendDecimal(xref, static_cast<std::uint64_t>(root));
    xref += " 0 R >>\nstartxref\n";
    AppendDecimal(xref, xrefOffset);
    xref += "\n%%EOF\n";
    put(xref);
    writer.Flush();
}

// An upper bound used to reserve the string: 32 bytes cover the "N 0 obj" and "endobj" lines,
// which take 25 with a ten-digit number, and 128 cover the table's head and the trailer.
std::size_t PdfObjects::FileSize() const {
    std::size_t total = FileHeader.size() + (entries_.size() + 1) * XrefEntryBytes + 128;
    for (const Entry& entry : entries_) total += View(entry).size() + 32;
    for (const auto& stream : streams_) total += stream.data.size + StreamEnd.size();
    return total;
}

std::int32_t PdfObjects::Reserve() {
    // For an OwnBody entry the offset is an index into owned_, not a byte position. An object
    // never Set is written with an empty body.
    entries_.push_back(Entry{OwnBody, 0, owned_.size()});
    owned_.emplace_back();
    return static_cast<std::int32_t>(entries_.size());
}

std::size_t PdfObjects::IndexOf(std::int32_t number) const {
    if (number < 1 || static_cast<std::size_t>(number) > entries_.size()) {
        throw std::out_of_range("PdfObjects: no object " + std::to_string(number));
    }
    return static_cast<std::size_t>(number) - 1;
}

std::string_view PdfObjects::View(const Entry& entry) const {
    if (entry.block == OwnBody) return owned_[entry.offset];
    return added_.View(StoredBytes{entry.block, entry.offset, entry.size});
}

// A body in the block store is not changed in place: the entry is pointed at a new owned string
// and the old bytes go unused. The reference stays valid because only owned_ grows here.
void PdfObjects::Set(std::int32_t number, std::string body) {
    Entry& entry = entries_[IndexOf(number)];
    if (entry.block != OwnBody) {
        entry = Entry{OwnBody, 0, owned_.size()};
        owned_.emplace_back();
    }
    owned_[entry.offset] = std::move(body);
}

std::int32_t PdfObjects::Add(std::string_view body) {
    // Block and size are kept in 32 bits, so a huge body gets a string of its own. A block index
    // equal to OwnBody would be taken for an owned body, hence the check below.
    if (body.size() >= OwnBody) {
        const std::int32_t number = Reserve();
        owned_.back() = body;
        return number;
    }
    const StoredBytes stored = added_.Append(body);
    if (stored.block >= OwnBody) throw std::length_error("PdfObjects::Add");
    entries_.push_back(Entry{static_cast<std::uint32_t>(stored.block), static_cast<std::uint32_t>(stored.size),
                             stored.offset});
    return static_cast<std::int32_t>(entries_.size());
}

std::int32_t PdfObjects::AddStream(PackedStreams& store, const PackedBytes& data) {
    // Write unpacks every stream through the one store_ pointer, so a second store cannot be mixed
    // in. The store must outlive the write.
    if (store_ != nullptr && store_ != &store) throw std::logic_error("PdfObjects::AddStream from a second store");
    store_ = &store;
    std::string head = "<< /Length ";
    // Write puts the data unpacked, so /Length is the unpacked size; the newline before
    // "endstream" is not counted.
    AppendDecimal(head, data.size);
    head += " >>\nstream\n";
    const std::int32_t number = Add(head);
    streams_.push_back(StoredStream{entries_.size() - 1, data});
    return number;
}

std::string_view PdfObjects::Body(std::int32_t number) const {
    return View(entries_[IndexOf(number)]);
}

namespace {

// The slow path: the C library's fixed conversion of the widened value.
void AppendNumberText(std::string& out, float value) {
    std::array<char, MaxNumberText> text{};
    auto result = std::to_chars(text.data(), text.data() + text.size(),
                                static_cast<double>(value), std::chars_format::fixed, 3);
    if (result.ec != std::errc()) throw std::runtime_error("PDF position is out of range");
    // With three decimals there is always a point, which stops the trimming: 100.000 becomes 100,
    // not 1.
    std::string_view digits(text.data(), static_cast<std::size_t>(result.ptr - text.data()));
    while (digits.back() == '0') digits.remove_suffix(1);
    if (digits.back() == '.') digits.remove_suffix(1);
    out += digits;
}

// value x 1000 rounded to the nearest integer, ties to even, computed exactly
// from the float's bits; false when the value is too large for 64 bits.
bool ThousandthsOf(float magnitude, std::uint64_t& thousandths) {
    const auto bits = std::bit_cast<std::uint32_t>(magnitude);
    const auto exponentBits = static_cast<std::int32_t>((bits >> 23) & 0xFF);
    if (exponentBits == 0 || exponentBits == 0xFF) return false;
    // Restores the implicit leading bit of the significand. For 1.5 this is 12582912 x 1000, and
    // the shift by 23 below gives 1500.
    const std::uint64_t scaled = (std::uint64_t{bits & 0x7FFFFF} | 0x800000) * 1000;  // below 2^34
    const std::int32_t exponent = exponentBits - 127 - 23;
    if (exponent >= 0) {
        if (exponent > 20) return false;
        thousandths = scaled << exponent;
        return true;
    }
    const std::int32_t shift = -exponent;
    if (shift >= 63) return false;
    std::uint64_t whole = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    // A tie goes to the even neighbour: 0.0625 is 62.5 thousandths and gives 62, while 0.1875 is
    // 187.5 and gives 188.
    if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
    thousandths = whole;
    return true;
}

}  // namespace

void AppendNumber(std::string& out, float value) {
    // Catches whatever would round to zero, so "-0" is never written. NaN fails this comparison
    // and is thrown out by the next check.
    if (std::fabs(value) < 0.0005f) {
        out += '0';
        return;
    }
    if (!std::isfinite(value)) throw std::runtime_error("PDF position is out of range");
    std::uint64_t thousandths = 0;
    // The fallback gets the signed value and writes its own minus, so the sign is appended only
    // after it. Only magnitudes from 2^44 up get there.
    if (!ThousandthsOf(std::fabs(value), thousandths)) {
        AppendNumberText(out, value);
        return;
    }
    if (value < 0) out += '-';
    AppendDecimal(out, thousandths / 1000);
    auto fraction = static_cast<std::uint32_t>(thousandths % 1000);
    if (fraction == 0) return;
    // Keeps leading zeros: 3.05 leaves 50, spelled ".050" and trimmed to ".05". The fraction is
    // not zero here, so the trimming stops at a digit.
    char digits[4] = {'.', static_cast<char>('0' + fraction / 100), static_cast<char>('0' + fraction / 10 % 10),
                      static_cast<char>('0' + fraction % 10)};
    std::size_t length = 4;
    while (digits[length - 1] == '0') --length;
    out.append(digits, length);
}

std::string FormatNumber(float value) {
    std::string text;
    AppendNumber(text, value);
    return text;
}

std::string StreamObject(std::string_view data) {
    std::string body = "<< /Length ";
    body.reserve(data.size() + 48);
    AppendDecimal(body, data.size());
    body += " >>\nstream\n";
    body += data;
    body += "\nendstream";
    return body;
}

std::string RectArray(float x0, float y0, float x1, float y1) {
    // Rounds outwards so that the box never cuts its content: 0.2, -1.5, 10.1, 7 gives [0 -2 11
    // 7].
    std::string text = "[";
    text += FormatNumber(std::floor(x0));
    text += ' ';
    text += FormatNumber(std::floor(y0));
    text += ' ';
    text += FormatNumber(std::ceil(x1));
    text += ' ';
    text += FormatNumber(std::ceil(y1));
    text += ']';
    return text;
}

void CheckObjectOffset(std::uint64_t offset) {
    if (offset > MaxObjectOffset) throw std::runtime_error("The PDF exceeds the supported file size.");
}

std::string WritePdfFile(const PdfObjects& objects, std::int32_t root) {
    std::string file;
    file.reserve(objects.FileSize());
    PdfObjects::Write(objects, root, [&](std::string_view piece) { file += piece; });
    return file;
}

void WritePdfFile(PdfObjects&& objects, std::int32_t root, const BytePieces& add) {
    PdfObjects::Write(objects, root, add);
    // The bodies are released by now, so the entries that refer to them are dropped as well.
    objects.entries_.clear();
    objects.owned_.clear();
    objects.streams_.clear();
}

std::string WritePdfFile(PdfObjects&& objects, std::int32_t root) {
    std::string file;
    // The size must be taken before Write empties the bodies it is summed from.
    file.reserve(objects.FileSize());
    PdfObjects::Write(objects, root, [&](std::string_view piece) { file += piece; });
    objects.entries_.clear();
    objects.owned_.clear();
    objects.streams_.clear();
    return file;
}

}  // namespace wendle
