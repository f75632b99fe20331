// Character references, link destinations and the link-target classes shared
// by the parser and every writer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wendle {

// Empty result: not a reference. The name excludes '&' and ';'.
std::u16string DecodeCharacterReference(std::u16string_view name);

// Position of the ']' closing a bracket opened just before start, if any.
std::optional<std::size_t> FindClosingBracket(std::u16string_view text, std::size_t start);

// Key under which reference labels are stored and looked up.
std::u16string NormalizeLabel(std::u16string_view label);

// NormalizeLabel into key, giving up (false) as soon as the key grows longer
// than limit: a lookup needs no key longer than the longest defined label.
bool NormalizeLabelWithin(std::u16string_view label, std::size_t limit, std::u16string& key);

// Length of the link destination at the start of the view, if it scans.
std::optional<std::size_t> ScanDestination(std::u16string_view text);

// Backslash escapes and character references resolved.
std::u16string UnescapeDestination(std::u16string_view text);

// "https://", "http://" or "mailto:", any letter case: handed to the system.
bool IsWebLink(std::u16string_view target);

}  // namespace wendle
