// Every output file goes through here: the bytes go to a new temporary file
// ".wendle-{GUID}.tmp" in the target's folder, are flushed, and replace the
// target in one move. On failure the temporary file is removed and the target
// keeps its old bytes.
#pragma once

#include <string>
#include <string_view>

namespace wendle {

inline constexpr std::size_t AtomicWriteChunkBytes = 1024 * 1024;

void WriteFileAtomically(const std::u16string& target, std::string_view bytes);

// The folder part of a path ('\' and '/' both separate); empty when the path
// has none.
std::u16string ParentFolder(std::u16string_view path);

// ".wendle-" + GUID in registry form + ".tmp", joined to the target's folder.
std::u16string TemporaryPathFor(std::u16string_view target, std::u16string_view guidText);

}  // namespace wendle
