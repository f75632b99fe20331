// A block's text laid out: the engine's layout, its lines, and its links
// with the rectangles they cover.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "markdown/document_model.h"
#include "pdf/text_layout.h"

namespace wendle {

struct LinkRange {
    TextRange range;
    SharedText target;
    // The range covers several runs written as one link: its touching
    // rectangles on a line become one.
    bool joined = false;
};

// A link's hit-test rectangle at layout origin (0, 0).
struct LinkHit {
    HitTestRect rect;
    std::size_t link = 0;  // index into BlockLayout::links
};

// The links' rectangles of a layout in link and line order, and their
// positions sorted by top: found when the layout is made, so that a layout
// drawn in many bands hit-tests its links once and each band looks up only
// its own.
struct LinkHits {
    std::vector<LinkHit> hits;
    std::vector<std::size_t> byTop;
};

struct BlockLayout {
    // Shared with the builder's cache of recent layouts, and so with other
    // blocks of the same text and formatting.
    std::shared_ptr<TextLayout> layout;
    std::vector<LineMetrics> lines;
    std::vector<LinkRange> links;
    float height = 0;  // sum of the line heights
    std::shared_ptr<const LinkHits> linkHits;  // null without links
};

// The layouts a block is drawn with, made from the block alone, never from
// where it lands: its list marker and text, or its table's cells row by row
// (rows left empty for a table too large to hold laid out whole, which is then
// laid out a row at a time as it is drawn).
struct BlockLayouts {
    BlockLayout marker;
    BlockLayout text;
    std::vector<std::vector<BlockLayout>> rows;
};

}  // namespace wendle
