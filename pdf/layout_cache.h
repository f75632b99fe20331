// Recent layouts of short texts by everything that shapes them, so that list
// markers, table cells and repeated short paragraphs are laid out once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "markdown/document_model.h"
#include "pdf/block_layout.h"

namespace wendle {

// A run's formatting as a layout applies it.
struct RunFormat {
    TextRange range;
    std::uint32_t style = 0;  // InlineStyle bits
    bool link = false;
};

// What a layout is made from besides its text.
struct LayoutShape {
    float size = 0;
    float width = 0;
    bool bold = false;
    ColumnAlign alignment = ColumnAlign::Left;
};

class LayoutCache {
public:
    // Texts longer than this are not kept.
    static constexpr std::size_t MaxTextUnits = 160;

    // The cached layout of text made with this shape, formats and links, or
    // null; result's links are left as they are.
    bool Find(const std::u16string& text, const LayoutShape& shape, const std::vector<RunFormat>& formats,
              BlockLayout& result);
    // Keeps result as the layout of the text that the last Find missed.
    void Add(const BlockLayout& result);

private:
    struct Entry {
        std::shared_ptr<TextLayout> layout;
        std::vector<LineMetrics> lines;
        float height = 0;
        std::shared_ptr<const LinkHits> linkHits;  // null without links
    };
    static constexpr std::size_t MaxEntries = 2048;

    std::unordered_map<std::u16string, Entry> entries_;
    std::u16string missed_;  // the key of the last Find that missed; empty when none
};

}  // namespace wendle
