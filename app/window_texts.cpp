/*
 * Builds the title and status texts from their arguments alone, with a fixed placeholder when the
 * path is empty.
 */
#include "app/window_texts.h"

namespace wendle {

std::u16string WindowTitle(std::u16string_view path, bool dirty) {
    std::u16string title(path.empty() ? u"Untitled" : PathLastComponent(path));
    // Added before the product name, so the star stays beside the file name.
    if (dirty) title += u" *";
    return TitleWithProduct(title);
}

std::u16string LeftStatusText(std::u16string_view path, bool dirty) {
    std::u16string text(path.empty() ? u"Untitled document" : PathLastComponent(path));
    if (dirty) text += u"  \u2022  Unsaved changes";
    return text;
}

std::u16string RightStatusText(bool sourceMode, std::int32_t zoom) {
    std::u16string text(sourceMode ? u"Markdown source" : u"Reading view");
    text += u"    ";
    // std::to_string gives only ASCII characters, so widening each one yields its UTF-16 unit.
    for (const char c : std::to_string(zoom)) text += static_cast<char16_t>(c);
    text += u'%';
    return text;
}

}  // namespace wendle
