// Every output file goes through here: the bytes go to a new temporary file
// ".wendle-{GUID}.tmp" in the target's folder, are flushed, and replace the
// target in one move. On failure the temporary file is removed and the target
// keeps its old bytes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace wendle {

inline constexpr std::size_t AtomicWriteChunkBytes = 1024 * 1024;

void WriteFileAtomically(const std::u16string& target, std::string_view bytes);

// Hands a piece of the file's bytes on.
using BytePieces = std::function<void(std::string_view)>;

// The same for bytes made piece by piece, never held whole: write is called
// once with a function that adds a piece to the temporary file. What write
// throws passes on once the temporary file is removed; the target keeps its
// old bytes.
void WriteFileAtomicallyInPieces(const std::u16string& target, const std::function<void(const BytePieces&)>& write);

// Gathers pieces into chunks of AtomicWriteChunkBytes for write, so that many
// small pieces make few writes; a piece of a chunk or more goes on whole.
class ChunkedWriter {
public:
    explicit ChunkedWriter(BytePieces write) : write_(std::move(write)) {}
    void Add(std::string_view piece);
    // Writes what is gathered.
    void Flush();

private:
    BytePieces write_;
    std::string buffer_;
};

// The folder part of a path ('\' and '/' both separate); empty when the path
// has none.
std::u16string ParentFolder(std::u16string_view path);

// ".wendle-" + GUID in registry form + ".tmp", joined to the target's folder.
std::u16string TemporaryPathFor(std::u16string_view target, std::u16string_view guidText);

}  // namespace wendle
