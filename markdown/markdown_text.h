// Small text tests shared by the block parser, the inline parser and the
// link-target routines.
#pragma once

#include <cstddef>
#include <string_view>

namespace wendle {

// The 32 ASCII punctuation characters that a backslash escapes.
inline bool IsEscapable(char16_t ch) {
    return (ch >= u'!' && ch <= u'/') || (ch >= u':' && ch <= u'@') ||
           (ch >= u'[' && ch <= u'`') || (ch >= u'{' && ch <= u'~');
}

inline bool IsSpaceOrTab(char16_t ch) { return ch == u' ' || ch == u'\t'; }

inline std::u16string_view TrimSpacesAndTabs(std::u16string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpaceOrTab(text[begin])) ++begin;
    while (end > begin && IsSpaceOrTab(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

inline bool IsBlank(std::u16string_view text) { return TrimSpacesAndTabs(text).empty(); }

// Backslashes directly before position, not looking before floor.
inline std::size_t CountBackslashesBefore(std::u16string_view text, std::size_t position,
                                          std::size_t floor) {
    std::size_t count = 0;
    while (position > floor && text[position - 1] == u'\\') {
        --position;
        ++count;
    }
    return count;
}

// A character reference is looked for only when the first ';' after the '&'
// at ampersand lies at most this far away (names of at most 15 characters).
constexpr std::size_t kMaxReferenceReach = 16;

// Position of the first ';' after the '&' at ampersand when it is within
// reach, else npos.
inline std::size_t FindReferenceEnd(std::u16string_view text, std::size_t ampersand) {
    const std::size_t last = ampersand + kMaxReferenceReach;
    for (std::size_t i = ampersand + 1; i < text.size() && i <= last; ++i) {
        if (text[i] == u';') return i;
    }
    return std::u16string_view::npos;
}

}  // namespace wendle
