// Windows path rules as plain text operations, so that what a relative link
// opens is decided the same way on every host. '\' and '/' both separate.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wendle {

bool IsPathSeparator(char16_t c) noexcept;

// Length of the root name: "C:" for a drive, "\\server\share" for a UNC path,
// "\\?\C:" or "\\?\UNC\server\share" for a device path; 0 when there is none.
std::size_t RootNameLength(std::u16string_view path) noexcept;

// A drive, a colon and a separator, or two leading separators (UNC and device
// paths): the path names its place without any folder to start from.
bool IsFullyQualifiedPath(std::u16string_view path) noexcept;

// The folder that holds the file `path` names; a root keeps its separator.
std::u16string_view ParentFolder(std::u16string_view path) noexcept;

// `relative` read from `folder`: a leading separator keeps only the folder's
// root name, a drive-relative path on the folder's own drive continues the
// folder, one on another drive stays as it is (the system knows that drive's
// current folder).
std::u16string JoinPath(std::u16string_view folder, std::u16string_view relative);

// Separators unified to '\', "." and empty components dropped, ".." taking
// back the component before it but never the root.
std::u16string NormalizePath(std::u16string_view path);

}  // namespace wendle
