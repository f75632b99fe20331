// A laid-out page of an export, the band being drawn on it, and the colours
// and page geometry every drawing step shares.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/shared_text.h"
#include "pdf/packed_streams.h"

namespace wendle {

// US Letter in points; layout y runs down from the top edge.
inline constexpr float PageWidth = 612;
inline constexpr float PageHeight = 792;
inline constexpr float ContentLeft = 60;
inline constexpr float ContentRight = 552;
inline constexpr float ContentTop = 60;
inline constexpr float ContentBottom = 732;
inline constexpr float QuoteIndent = 13;
inline constexpr std::int32_t MaxQuoteIndentLevels = 6;

// PDF colour operands (red green blue).
inline constexpr std::string_view RuleColour = ".85 .89 .93";
inline constexpr std::string_view PanelColour = ".94 .95 .97";
inline constexpr std::string_view BodyColour = ".11 .15 .21";
inline constexpr std::string_view LinkColour = ".14 .36 .62";
inline constexpr std::string_view CodeColour = ".27 .33 .42";

struct LinkRect {
    float x = 0;  // top-left corner, layout coordinates
    float y = 0;
    float width = 0;
    float height = 0;
    SharedText target;
};

struct Page {
    // Content stream text while the page is drawn on; once the next page
    // starts it is packed into the builder's stream store, at stored.
    std::string content;
    std::optional<PackedBytes> stored;
    std::vector<LinkRect> links;
    std::set<std::int32_t> fonts;
};

// What a layout draws on: runs and decorations whose baseline lies outside
// [top, bottom) belong to another page and are skipped.
struct DrawContext {
    Page* page = nullptr;
    float top = 0;
    float bottom = 0;
};

// "c rg x y w h re f" (filled) or "c RG .55 w x y w h re S" (stroked), the
// rectangle given in layout coordinates.
void AddRect(Page& page, float x, float y, float width, float height, std::string_view colour,
             bool stroke);

}  // namespace wendle
