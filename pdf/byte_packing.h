// A small, fast packing of bytes for the page streams an export holds until
// its file is written: content streams repeat the same operators line after
// line, so a page packs to a fraction of its size and unpacks to exactly
// the bytes it was packed from. Not a file format: the packed form never
// leaves the process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wendle {

// Appends the packed form of data to out. table is working memory that
// repeated calls reuse.
void PackBytes(std::string_view data, std::string& out, std::vector<std::uint32_t>& table);

// Appends what packed was made from to out; std::logic_error for bytes that
// PackBytes did not make.
void UnpackBytes(std::string_view packed, std::string& out);

}  // namespace wendle
