/*
 * Turns each CR LF pair and each lone CR into one LF in a single pass, so the result never
 * outgrows the input.
 */
#include "markdown/document_model.h"

namespace wendle {

std::u16string NormalizeLineEndings(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch == u'\r') {
            out.push_back(u'\n');
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

}  // namespace wendle
