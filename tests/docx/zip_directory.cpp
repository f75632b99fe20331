#include "tests/docx/zip_directory.h"

#include <array>

namespace wendle::testing {
namespace {

constexpr std::uint32_t EndOfDirectorySignature = 0x06054b50;
constexpr std::uint32_t DirectoryEntrySignature = 0x02014b50;
constexpr std::size_t EndOfDirectorySize = 22;
constexpr std::size_t DirectoryEntrySize = 46;

std::uint32_t Little(std::string_view bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

}  // namespace

std::map<std::string, ZipEntry> ReadZipDirectory(std::string_view zip) {
    std::map<std::string, ZipEntry> entries;
    if (zip.size() < EndOfDirectorySize) return entries;
    // The end record sits at the end, after a comment of at most 64 KiB.
    std::size_t end = zip.size() - EndOfDirectorySize;
    while (Little(zip, end, 4) != EndOfDirectorySignature) {
        if (end == 0 || zip.size() - end > EndOfDirectorySize + 65535) return entries;
        --end;
    }
    const std::uint32_t count = Little(zip, end + 10, 2);
    std::size_t at = Little(zip, end + 16, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + DirectoryEntrySize > zip.size() || Little(zip, at, 4) != DirectoryEntrySignature) {
            return {};
        }
        const std::size_t nameLength = Little(zip, at + 28, 2);
        const std::size_t skip = nameLength + Little(zip, at + 30, 2) + Little(zip, at + 32, 2);
        if (at + DirectoryEntrySize + skip > zip.size()) return {};
        ZipEntry entry;
        entry.method = static_cast<std::uint16_t>(Little(zip, at + 10, 2));
        entry.crc32 = Little(zip, at + 16, 4);
        entry.size = Little(zip, at + 24, 4);
        entries[std::string(zip.substr(at + DirectoryEntrySize, nameLength))] = entry;
        at += DirectoryEntrySize + skip;
    }
    return entries;
}

std::uint32_t Crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> values{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            values[n] = c;
        }
        return values;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace wendle::testing
