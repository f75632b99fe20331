/*
 * Lays out a complete ZIP container in one string. WriteZipContainer first adds up the exact size
 * and refuses what the 32-bit and 16-bit fields cannot hold, then appends a local header, name and
 * data per entry while noting each offset, and ends with the central directory and the end record
 * that point back at them. The Put helpers append fields without padding, so the order of the
 * calls is the file format.
 */
#include "host/docx/zip_container.h"

#include <algorithm>
#include <limits>

#include "host/docx/opc_package.h"

namespace wendle {
namespace {

constexpr std::uint32_t LocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t CentralHeaderSignature = 0x02014B50;
constexpr std::uint32_t EndSignature = 0x06054B50;
constexpr std::size_t LocalHeaderBytes = 30;
constexpr std::size_t CentralHeaderBytes = 46;
constexpr std::size_t EndBytes = 22;

constexpr std::uint16_t MadeBy = 0x033F;        // Unix, format 6.3
constexpr std::uint16_t NeededToExtract = 20;   // 2.0: deflate
constexpr std::uint16_t FastDeflateFlag = 0x0004;
constexpr std::uint16_t Utf8NameFlag = 0x0800;
constexpr std::uint16_t DeflateMethod = 8;
// Every entry carries the same time, so that the same document gives the
// same bytes: 1980-01-02 00:00 in MS-DOS form.
constexpr std::uint16_t EntryDosTime = 0;
// Years since 1980 start at bit 9, the month at bit 5 and the day at bit 0, so 0, 1 and 2 give 34.
constexpr std::uint16_t EntryDosDate = (0 << 9) | (1 << 5) | 2;
// The Unix mode sits in the upper 16 bits of the external attributes: octal 0100000 marks a
// regular file and 0666 lets everyone read and write.
constexpr std::uint32_t UnixRegularFileReadWrite = 0100666u << 16;

// ZIP fields are little-endian: 0x0403 is appended as 03 04, whatever the host's byte order.
void Put16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void Put32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// Without the UTF-8 flag a reader may take the name for a legacy code page, so a single byte of
// 0x80 or above sets it.
std::uint16_t Flags(const std::string& name) {
    const bool ascii = std::all_of(name.begin(), name.end(),
                                   [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    return ascii ? FastDeflateFlag : FastDeflateFlag | Utf8NameFlag;
}

// Method, time, date, CRC and both sizes: the same in both headers.
void PutEntryFields(std::string& out, const ZipContainerEntry& entry) {
    Put16(out, DeflateMethod);
    Put16(out, EntryDosTime);
    Put16(out, EntryDosDate);
    Put32(out, entry.data->crc32());
    Put32(out, static_cast<std::uint32_t>(entry.data->compressedSize()));
    Put32(out, static_cast<std::uint32_t>(entry.data->size()));
    Put16(out, static_cast<std::uint16_t>(entry.name.size()));
    Put16(out, 0);  // no extra field
}

}  // namespace

std::int32_t WriteZipContainer(const std::vector<ZipContainerEntry>& entries, std::string& bytes) {
    constexpr std::uint64_t Max32 = std::numeric_limits<std::uint32_t>::max();
    std::uint64_t total = EndBytes;
    for (const ZipContainerEntry& entry : entries) {
        if (entry.data->size() > Max32 || entry.data->compressedSize() > Max32 || entry.name.size() > 0xFFFF) {
            return Failure;
        }
        // The name counts twice, once per header. One entry with a 19-byte name and 100 compressed
        // bytes adds 30 + 46 + 38 + 100 = 214, which makes 236 with the end record.
        total += LocalHeaderBytes + CentralHeaderBytes + 2 * entry.name.size() + entry.data->compressedSize();
    }
    if (entries.size() > 0xFFFF || total > Max32) return Failure;

    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(total));
    std::vector<std::uint32_t> offsets;
    offsets.reserve(entries.size());
    for (const ZipContainerEntry& entry : entries) {
        offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
        Put32(bytes, LocalHeaderSignature);
        Put16(bytes, NeededToExtract);
        Put16(bytes, Flags(entry.name));
        PutEntryFields(bytes, entry);
        bytes += entry.name;
        // The directory loop calls PutEntryFields again after this move, so the CRC and both sizes
        // must outlast the bytes.
        entry.data->MoveBytesTo(bytes);
    }
    const auto directoryOffset = static_cast<std::uint32_t>(bytes.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ZipContainerEntry& entry = entries[i];
        Put32(bytes, CentralHeaderSignature);
        Put16(bytes, MadeBy);
        Put16(bytes, NeededToExtract);
        Put16(bytes, Flags(entry.name));
        PutEntryFields(bytes, entry);
        Put16(bytes, 0);  // no comment
        Put16(bytes, 0);  // disk 0
        Put16(bytes, 0);  // internal attributes
        Put32(bytes, UnixRegularFileReadWrite);
        Put32(bytes, offsets[i]);
        bytes += entry.name;
    }
    const auto directoryBytes = static_cast<std::uint32_t>(bytes.size() - directoryOffset);
    Put32(bytes, EndSignature);
    Put16(bytes, 0);  // this disk
    Put16(bytes, 0);  // the directory's disk
    Put16(bytes, static_cast<std::uint16_t>(entries.size()));
    Put16(bytes, static_cast<std::uint16_t>(entries.size()));
    Put32(bytes, directoryBytes);
    Put32(bytes, directoryOffset);
    Put16(bytes, 0);  // no comment
    return 0;
}

}  // namespace wendle
