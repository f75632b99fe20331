/*
 * Buffers small pieces into larger writes and works out where a temporary file belongs. Pieces
 * reach the write callback in the order they were added. A caller must finish with Flush, since no
 * destructor writes the remainder.
 */
#include "text/atomic_file.h"

namespace wendle {

void ChunkedWriter::Add(std::string_view piece) {
    if (buffer_.size() + piece.size() <= AtomicWriteChunkBytes) {
        if (buffer_.empty()) buffer_.reserve(AtomicWriteChunkBytes);
        buffer_ += piece;
        return;
    }
    // The gathered bytes go first, so a large piece cannot overtake them.
    Flush();
    if (piece.size() >= AtomicWriteChunkBytes) {
        write_(piece);
    } else {
        buffer_ += piece;
    }
}

void ChunkedWriter::Flush() {
    if (buffer_.empty()) return;
    write_(buffer_);
    buffer_.clear();
}

std::u16string ParentFolder(std::u16string_view path) {
    std::size_t end = path.find_last_of(u"\\/");
    if (end == std::u16string_view::npos) return {};
    // Drop the separators before the last component too ("a//b" -> "a"), but
    // keep a root ("/b" -> "/", "C:\b" -> "C:\").
    while (end > 0 && (path[end - 1] == u'\\' || path[end - 1] == u'/')) --end;
    // For "C:\b", end is 2 and path[1] is a colon, so three characters, "C:\", are returned.
    if (end == 0 || (end == 2 && path[1] == u':')) return std::u16string(path.substr(0, end + 1));
    return std::u16string(path.substr(0, end));
}

std::u16string TemporaryPathFor(std::u16string_view target, std::u16string_view guidText) {
#ifdef _WIN32
    constexpr char16_t separator = u'\\';
#else
    constexpr char16_t separator = u'/';
#endif
    std::u16string path = ParentFolder(target);
    if (!path.empty() && path.back() != u'\\' && path.back() != u'/') path.push_back(separator);
    path += u".wendle-";
    path += guidText;
    path += u".tmp";
    return path;
}

}  // namespace wendle
