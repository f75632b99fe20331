#include "text/line_endings.h"

namespace wendle {

std::u16string NormalizeLineEndings(std::u16string_view text) {
    // Written in place: push_back is not inlined for char16_t strings.
    std::u16string out(text.size(), u'\0');
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch == u'\r') {
            out[length++] = u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            out[length++] = ch;
        }
    }
    out.resize(length);
    return out;
}

}  // namespace wendle
