/*
 * Builds runs in merged form and derives plain text, heading anchors and list markers from the
 * finished model.
 */
#include "markdown/document_model.h"

#include "markdown/char_classes.h"

namespace wendle {

void AppendRun(InlineRuns& runs, std::u16string_view text, std::uint32_t style,
               const SharedText& link) {
    if (text.empty()) return;
    // Only the last run is compared, so text has to be appended in document order for merging to
    // work.
    if (!runs.empty() && runs.back().style == style && runs.back().link == link) {
        runs.back().text.append(text);
        return;
    }
    runs.push_back(InlineRun{RunText(text), style, link});
}

std::u16string PlainText(const InlineRuns& runs) {
    std::size_t size = 0;
    for (const InlineRun& run : runs) size += run.text.size();
    std::u16string text;
    text.reserve(size);
    for (const InlineRun& run : runs) text += run.text;
    return text;
}

std::u16string HeadingSlug(const InlineRuns& runs) {
    const std::u16string text = PlainText(runs);
    std::u16string slug;
    slug.reserve(text.size());
    for (const char16_t unit : text) {
        // Units from 0x80 up are kept whatever their class. Other ASCII punctuation vanishes and
        // each blank gives its own hyphen, so "C++ & Co" becomes "c--co".
        if (unit >= 0x80 || unit == u'_' || unit == u'-' || IsAlphanumeric(unit)) {
            slug.push_back(ToLower(unit));
        } else if (IsWhitespace(unit)) {
            slug.push_back(u'-');
        }
    }
    return slug;
}

std::u16string ListMarkerText(const Block& block) {
    // A task box takes precedence over the number of an ordered item.
    if (block.task >= 0) return block.task != 0 ? u"\u2611" : u"\u2610";
    if (block.ordinal >= 0) {
        std::u16string marker;
        for (const char ch : std::to_string(block.ordinal)) marker.push_back(static_cast<char16_t>(ch));
        marker.push_back(u'.');
        return marker;
    }
    // Bullets alternate by depth: filled at 0, hollow at 1, filled again at 2.
    return block.listDepth % 2 != 0 ? u"\u25E6" : u"\u2022";
}

}  // namespace wendle
