// What any reader of our RTF relies on: only printable ASCII, and every group
// that opens also closes (escaped braces aside), never below the outer group.
#pragma once

#include <string>
#include <string_view>

namespace wendle::testing {

// Empty when the RTF is well formed; otherwise what is wrong and where.
inline std::string RtfShapeProblem(std::string_view rtf) {
    if (rtf.empty() || rtf.front() != '{') return "does not open with a group";
    long depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const char ch = rtf[i];
        if (ch < 0x20 || ch > 0x7E) return "byte outside printable ASCII at " + std::to_string(i);
        if (ch == '\\') {
            ++i;  // the escaped character, or the first letter of a word
            if (i == rtf.size()) return "ends in a backslash";
            if (rtf[i] < 0x20 || rtf[i] > 0x7E) return "byte outside printable ASCII at " + std::to_string(i);
            continue;
        }
        if (ch == '{') ++depth;
        if (ch == '}' && --depth == 0 && i + 1 != rtf.size()) {
            return "outer group closes early at " + std::to_string(i);
        }
        if (depth < 0) return "group closes below the outer group at " + std::to_string(i);
    }
    if (depth != 0) return "unbalanced groups: " + std::to_string(depth) + " left open";
    return {};
}

}  // namespace wendle::testing
