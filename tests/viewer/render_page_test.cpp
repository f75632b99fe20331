/*
 * Checks how a page size and a request become display, zoom and buffer sizes, and how the
 * rasteriser's answer is accepted or refused. ComputeRenderSizes runs on a table of worked cases
 * and on page sizes it must reject. RenderPage then runs on ScriptedPage, which notes the size it
 * was asked for and hands back a buffer of a chosen shape, so mismatches can be produced without a
 * real PDF.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "tests/viewer/fake_pdf.h"
#include "viewer/render_page.h"

namespace wendle {
namespace {

using testing::LetterLandscape;
using testing::LetterPortrait;

// A zoom of 0 fits the page into width × height. With any other zoom the cases below show the
// percentage deciding alone: a 10 × 10 request at 400 % still gives a display 4224 wide.
RenderRequest Request(std::uint32_t width, std::uint32_t height, std::uint32_t dpi, std::int32_t zoom) {
    RenderRequest request;
    request.width = width;
    request.height = height;
    request.dpi = dpi;
    request.zoom = zoom;
    return request;
}

struct SizeCase {
    const char* name;
    PageSize page;
    RenderRequest request;
    // In the table the five numbers are display width, display height, zoom percent, pixel width
    // and pixel height.
    RenderSizes expected;
};

TEST(ComputeRenderSizes, DisplayPixelAndZoomSizes) {
    const double huge = 100000;
    // Some rows traced: 1632 / 816 is a scale of 2, and 192 DPI already doubles the page, so the
    // zoom is 100 %. The capped page would be 400000 wide at 400 %; 16384 / 100000 is 16 %, and
    // its buffer shrinks again to 3072 × 1536. In the last row 2.5 must become 3, where rounding
    // halves to even would give 2.
    const SizeCase cases[] = {
        // Beyond 3072 pixels the buffer is smaller and painted stretched.
        {"landscape Letter at 400 %", LetterLandscape, Request(10, 10, 96, 400), {4224, 3264, 400, 3072, 2374}},
        {"fit into 1 × 1", LetterPortrait, Request(1, 1, 96, 0), {1, 1, 1, 1, 1}},
        {"100 % at 144 DPI", LetterPortrait, Request(10, 10, 144, 100), {1224, 1584, 100, 1224, 1584}},
        {"fit limited by the height", LetterPortrait, Request(2000, 528, 96, 0), {408, 528, 50, 408, 528}},
        {"fit limited by the width", LetterPortrait, Request(408, 5000, 96, 0), {408, 528, 50, 408, 528}},
        {"fit at 192 DPI reports the zoom at that DPI", LetterPortrait, Request(1632, 2112, 192, 0),
         {1632, 2112, 100, 1632, 2112}},
        // No side is drawn beyond 16384, and the zoom label never passes 10000 %.
        {"display side capped", PageSize{huge, huge / 2}, Request(10, 10, 96, 400), {16384, 8192, 16, 3072, 1536}},
        {"zoom percent capped", PageSize{1, 1}, Request(10, 10, 96, 0), {10, 10, 1000, 10, 10}},
        {"tiny page at a big zoom", PageSize{0.5, 0.5}, Request(100000, 100000, 96, 0),
         {16384, 16384, 10000, 3072, 3072}},
        {"halves round away from zero", PageSize{2.5, 3.5}, Request(1, 1, 96, 100), {3, 4, 100, 3, 4}},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RenderSizes sizes = ComputeRenderSizes(c.page, c.request);
        EXPECT_EQ(sizes.displayWidth, c.expected.displayWidth);
        EXPECT_EQ(sizes.displayHeight, c.expected.displayHeight);
        EXPECT_EQ(sizes.zoomPercent, c.expected.zoomPercent);
        EXPECT_EQ(sizes.pixelWidth, c.expected.pixelWidth);
        EXPECT_EQ(sizes.pixelHeight, c.expected.pixelHeight);
    }
}

TEST(ComputeRenderSizes, RejectsSizesThatAreNotPositiveAndFinite) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each side is tried on its own. NaN compares false with everything, so a check for zero or
    // less would let it through.
    const PageSize bad[] = {{0, 100}, {100, 0}, {-1, 100}, {nan, 100}, {100, nan}, {inf, 100}, {100, -inf}};
    for (const PageSize& size : bad) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        try {
            ComputeRenderSizes(size, Request(100, 100, 96, 0));
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Invalid PDF page size.");
        }
    }
}

// A page whose rasteriser hands back whatever the test says.
class ScriptedPage final : public PdfPage {
public:
    // A negative width or height means as asked for, and 0 bytes means the right amount for the
    // size handed back.
    ScriptedPage(std::int32_t width, std::int32_t height, std::size_t bytes)
        : width_(width), height_(height), bytes_(bytes) {}
    PageSize Size() override { return LetterPortrait; }
    RenderedPixels Render(std::uint32_t width, std::uint32_t height) override {
        askedWidth = width;
        askedHeight = height;
        RenderedPixels out;
        out.width = width_ < 0 ? static_cast<std::int32_t>(width) : width_;
        out.height = height_ < 0 ? static_cast<std::int32_t>(height) : height_;
        // Worked out from the size returned, not the size asked for, so a case can have a wrong
        // size with a matching buffer.
        const std::size_t bytes = bytes_ != 0 ? bytes_ : static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4;
        out.pixels = PixelBuffer::Allocate(bytes);
        return out;
    }
    std::uint32_t askedWidth = 0;
    std::uint32_t askedHeight = 0;

private:
    std::int32_t width_;
    std::int32_t height_;
    std::size_t bytes_;
};

TEST(RenderPage, MovesTheRasterisersBufferIntoTheBitmap) {
    ScriptedPage page(-1, -1, 0);
    const PageBitmap bitmap = RenderPage(page, Request(10, 10, 96, 400));
    // The rasteriser is asked for the limited buffer size, while the bitmap keeps the full 3264 ×
    // 4224 for display and is stretched when painted.
    EXPECT_EQ(page.askedWidth, 2374u);
    EXPECT_EQ(page.askedHeight, 3072u);
    EXPECT_EQ(bitmap.displayWidth, 3264);
    EXPECT_EQ(bitmap.displayHeight, 4224);
    EXPECT_EQ(bitmap.pixelWidth, 2374);
    EXPECT_EQ(bitmap.pixelHeight, 3072);
    EXPECT_EQ(bitmap.byteCount(), 2374u * 3072u * 4);
    EXPECT_EQ(bitmap.zoomPercent, 400);
}

TEST(RenderPage, RejectsBuffersOtherThanAskedFor) {
    // The height 3073 is one past the buffer limit of 3072. A 10 × 10 bitmap needs 400 bytes, so
    // 399 and 401 miss by one on either side. The zero-width case names 4 bytes because 0 would
    // ask ScriptedPage to work the amount out.
    struct Case {
        std::int32_t width;
        std::int32_t height;
        std::size_t bytes;
        const char* message;
    } const cases[] = {
        {0, 10, 4, "Invalid PDF bitmap size."},
        {10, 3073, 0, "Invalid PDF bitmap size."},
        {-2, 10, 0, "Invalid PDF bitmap size."},
        {10, 10, 399, "Incomplete PDF bitmap."},
        {10, 10, 401, "Incomplete PDF bitmap."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + std::to_string(c.width) + "x" + std::to_string(c.height));
        // ScriptedPage takes any negative size as a wish to echo the request, so -2 is swapped
        // here for 5000, a width beyond the limit.
        ScriptedPage page(c.width == -2 ? 5000 : c.width, c.height, c.bytes);
        try {
            // Fitting Letter into 100 × 100 asks for 77 × 100. The 10 × 10 answers pass the size
            // check all the same and are refused for their byte count.
            RenderPage(page, Request(100, 100, 96, 0));
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace wendle
