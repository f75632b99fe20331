// The state of one PDF export: the text system, the captured glyphs, the
// pages and the heading positions; and the pagination of the document model
// onto US Letter pages, block by block and line by line.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "markdown/document_model.h"
#include "pdf/glyph_registry.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_renderer.h"
#include "pdf/text_layout.h"

namespace wendle {

struct Anchor {
    std::size_t pageIndex = 0;
    float y = 0;  // layout y of the top of the heading's text
};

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
// positions sorted by top: found on the first draw, so that a layout drawn in
// many bands hit-tests its links once and each band looks up only its own.
struct LinkHits {
    std::vector<LinkHit> hits;
    std::vector<std::size_t> byTop;
    bool found = false;
};

struct BlockLayout {
    // Shared with the builder's cache of recent layouts, and so with other
    // blocks of the same text and formatting.
    std::shared_ptr<TextLayout> layout;
    std::vector<LineMetrics> lines;
    std::vector<LinkRange> links;
    float height = 0;  // sum of the line heights
    std::shared_ptr<LinkHits> linkHits;
};

// Recent layouts of short texts by everything that shapes them, so that list
// markers, table cells and repeated short paragraphs are laid out once.
class LayoutCache {
public:
    struct Entry {
        std::shared_ptr<TextLayout> layout;
        std::vector<LineMetrics> lines;
        float height = 0;
        std::shared_ptr<LinkHits> linkHits;
    };

    // Texts longer than this are not kept.
    static constexpr std::size_t MaxTextUnits = 160;

    const Entry* Find(const std::u16string& key) const;
    void Add(std::u16string key, Entry entry);

private:
    static constexpr std::size_t MaxEntries = 2048;
    std::unordered_map<std::u16string, Entry> entries_;
};

class PdfBuilder {
public:
    PdfBuilder();
    explicit PdfBuilder(std::unique_ptr<TextSystem> textSystem);
    PdfBuilder(const PdfBuilder&) = delete;
    PdfBuilder& operator=(const PdfBuilder&) = delete;

    void NewPage();
    // A page's content stream text, drawn on or finished.
    std::string_view PageContent(std::size_t page) const;
    // Moves the current page's content into the stream store; BuildPdf does
    // it for the last page.
    void FinishPage();

    // runs laid out in one layout, with the block formatting of the runs'
    // styles and links.
    BlockLayout MakeTextLayout(const InlineRuns& runs, float size, float width, bool bold,
                               ColumnAlign alignment);
    // Draws the lines of layout between offsets startY and startY + height so
    // that startY lands at page y; records the link rectangles drawn.
    void DrawLayout(const BlockLayout& layout, float x, float y, float startY, float height);
    void LayoutBlock(const Block& block);
    void LayoutTable(const Block& block, float x, float width);

    Page& CurrentPage() { return pages.back(); }

    std::unique_ptr<TextSystem> textSystem;  // the factory: created first, released last
    TextEffect linkEffect{LinkColour};
    TextEffect codeEffect{CodeColour};
    GlyphRegistry registry;
    PdfTextRenderer renderer{registry};
    std::vector<Page> pages;
    StreamStore contents;  // the finished pages' content streams
    std::map<std::u16string, Anchor> anchors;
    LayoutCache layoutCache;
    float cursorY = ContentTop;

private:
    void LayoutTextBlock(const Block& block, float x, float width);
};

}  // namespace wendle
