/*
 * Splits, joins and normalizes Windows paths purely as text, without asking the file system
 * whether anything exists. RootNameLength finds the drive, share or device prefix, and
 * ParentFolder, JoinPath and NormalizePath build on it so that they never cut into that prefix.
 * Both separators are accepted throughout, but only NormalizePath rewrites "/" as "\".
 */
#include "app/windows_paths.h"

#include <vector>

namespace wendle {
namespace {

bool IsAsciiLetter(char16_t c) noexcept {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

char16_t AsciiUpper(char16_t c) noexcept {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool HasDrive(std::u16string_view path) noexcept {
    return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == u':';
}

// End of the component that starts at `from`.
std::size_t ComponentEnd(std::u16string_view path, std::size_t from) noexcept {
    while (from < path.size() && !IsPathSeparator(path[from])) ++from;
    return from;
}

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

}  // namespace

bool IsPathSeparator(char16_t c) noexcept {
    return c == u'\\' || c == u'/';
}

// The length excludes the separator after the root name, which callers test or keep themselves:
// "C:\a" gives 2 and "\\srv\share\x" gives 11. A single leading separator has no root name and
// gives 0.
std::size_t RootNameLength(std::u16string_view path) noexcept {
    if (HasDrive(path)) return 2;
    if (path.size() < 2 || !IsPathSeparator(path[0]) || !IsPathSeparator(path[1])) return 0;
    std::size_t components = 2;  // \\server\share
    std::size_t position = 2;
    if (path.size() >= 4 && (path[2] == u'?' || path[2] == u'.') && IsPathSeparator(path[3])) {
        // \\?\C: or \\.\device, and \\?\UNC\server\share
        position = 4;
        const std::size_t deviceEnd = ComponentEnd(path, position);
        // "UNC" itself counts as the first of the three components; any other name after the
        // prefix is the whole root, so "\\?\C:\x" gives 6.
        components = EqualsIgnoringAsciiCase(path.substr(position, deviceEnd - position), u"UNC") ? 3 : 1;
    }
    for (std::size_t i = 0; i < components; ++i) {
        position = ComponentEnd(path, position);
        if (i + 1 < components && position < path.size()) ++position;
    }
    return position;
}

bool IsFullyQualifiedPath(std::u16string_view path) noexcept {
    // "C:name" fails here because it depends on the drive's current folder.
    if (HasDrive(path)) return path.size() >= 3 && IsPathSeparator(path[2]);
    return path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]);
}

// The result is a view into the caller's path. A trailing separator counts as the start of an
// empty name, so "C:\a\" gives "C:\a", as "C:\a\b" does.
std::u16string_view ParentFolder(std::u16string_view path) noexcept {
    const std::size_t root = RootNameLength(path);
    std::size_t last = path.size();
    while (last > root && !IsPathSeparator(path[last - 1])) --last;
    if (last == root) return path.substr(0, root);  // "C:name"
    // Keep the separator of a root ("C:\", "\") but not of a folder.
    const std::size_t separator = last - 1;
    std::size_t end = separator;
    while (end > root && IsPathSeparator(path[end - 1])) --end;
    // Reaching the root means the separators belong to it: "C:\a" gives "C:\", not "C:", which
    // would mean the drive's current folder.
    return path.substr(0, end == root ? separator + 1 : end);
}

std::u16string JoinPath(std::u16string_view folder, std::u16string_view relative) {
    if (HasDrive(relative)) {
        // A different drive makes the folder irrelevant. On the same drive only the prefix goes,
        // so "C:\docs" with "C:img" gives "C:\docs\img".
        if (!HasDrive(folder) || AsciiUpper(folder[0]) != AsciiUpper(relative[0])) return std::u16string(relative);
        relative.remove_prefix(2);
    }
    std::u16string joined;
    if (!relative.empty() && IsPathSeparator(relative[0])) {
        // A leading separator restarts at the folder's root: "\x" against "\\srv\share\docs" gives
        // "\\srv\share\x".
        joined.assign(folder.substr(0, RootNameLength(folder)));
    } else {
        joined.assign(folder);
        // "C:" alone is the drive's current folder and takes no separator.
        const bool bareDrive = folder.size() == 2 && HasDrive(folder);
        if (!joined.empty() && !IsPathSeparator(joined.back()) && !bareDrive) joined += u'\\';
    }
    joined += relative;
    return joined;
}

std::u16string NormalizePath(std::u16string_view path) {
    const std::size_t rootName = RootNameLength(path);
    std::u16string result(path.substr(0, rootName));
    for (char16_t& c : result) {
        if (c == u'/') c = u'\\';
    }
    std::size_t position = rootName;
    // Without this separator "C:a" must stay relative to its drive, so none is added and ".." is
    // handled differently below.
    const bool rooted = position < path.size() && IsPathSeparator(path[position]);
    if (rooted) result += u'\\';

    std::vector<std::u16string_view> components;
    while (position < path.size()) {
        while (position < path.size() && IsPathSeparator(path[position])) ++position;
        const std::size_t end = ComponentEnd(path, position);
        const std::u16string_view component = path.substr(position, end - position);
        position = end;
        if (component.empty() || component == u".") continue;
        if (component == u"..") {
            // A kept ".." must not be cancelled by the next one: "a\..\..\b" becomes "..\b". In a
            // rooted path the surplus is dropped, so "C:\..\b" becomes "C:\b".
            if (!components.empty() && components.back() != u"..") {
                components.pop_back();
            } else if (!rooted) {
                components.push_back(component);  // a relative path keeps what it cannot resolve
            }
            continue;
        }
        components.push_back(component);
    }
    // Separators go only between components, so a trailing one disappears, and "a\.." leaves an
    // empty string.
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0) result += u'\\';
        result += components[i];
    }
    return result;
}

}  // namespace wendle
