// The central directory of a ZIP file, read without inflating anything: what
// the tests can check of a package on every host, also where no package
// reader is available (Wine 8 cannot read packages back).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace wendle::testing {

struct ZipEntry {
    std::uint16_t method = 0;  // 8: deflate
    std::uint32_t crc32 = 0;
    std::uint32_t size = 0;    // uncompressed
};

// Entry name -> entry; empty when the bytes hold no valid directory.
std::map<std::string, ZipEntry> ReadZipDirectory(std::string_view zip);

std::uint32_t Crc32(std::string_view bytes);

}  // namespace wendle::testing
