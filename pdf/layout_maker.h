// Makes the layouts of blocks with one text system: the runs' formatting
// applied to a layout of their text, the layout measured, its links
// hit-tested, and the layout frozen (TextLayout::Freeze); short texts come
// from a cache of recent layouts.
#pragma once

#include <cstddef>
#include <vector>

#include "markdown/document_model.h"
#include "pdf/block_layout.h"
#include "pdf/layout_cache.h"
#include "pdf/text_layout.h"

namespace wendle {

class LayoutMaker {
public:
    LayoutMaker(TextSystem& system, const TextEffect& linkEffect, const TextEffect& codeEffect);

    // runs laid out in one layout, with the block formatting of the runs'
    // styles and links, and the links' hit-test rectangles.
    BlockLayout MakeTextLayout(const InlineRuns& runs, float size, float width, bool bold,
                               ColumnAlign alignment);
    BlockLayouts Prepare(const Block& block);
    // The cells of row r of a table of the given columns and text size.
    std::vector<BlockLayout> MakeRow(const Block& block, std::size_t r, float cellWidth, float size);

private:
    void ApplyFormats(TextLayout& layout, const std::vector<RunFormat>& formats) const;

    TextSystem& system_;
    const TextEffect& linkEffect_;
    const TextEffect& codeEffect_;
    LayoutCache cache_;
};

}  // namespace wendle
