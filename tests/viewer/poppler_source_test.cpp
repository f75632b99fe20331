// The worker, the queue and the page arithmetic on real files, through the
// Linux rasteriser.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "markdown/markdown_parser.h"
#include "pdf/pdf_export.h"
#include "tests/support/test_files.h"
#include "tests/viewer/ready_recorder.h"
#include "viewer/render_worker.h"

namespace wendle {
namespace {

using testing::MakeQueue;
using testing::PageRequest;
using testing::ReadyRecorder;
using testing::WaitUntilReleased;

// The 120 paragraphs are there to run past the first page; the test below needs a second page to
// ask for.
std::string ExportedPdf(const std::string& folder) {
    std::u16string markdown = u"# Viewer test\n\n";
    for (int i = 0; i < 120; ++i) markdown += u"A paragraph that fills the page with dark text on white.\n\n";
    const std::string path = folder + "/exported.pdf";
    testing::WriteBytes(path, RenderPdf(ParseMarkdown(markdown)));
    return path;
}

// Opens the file through a real worker, asks for one page and returns what arrives.
RenderResult Open(const std::string& path, RenderRequest request) {
    auto recorder = std::make_shared<ReadyRecorder>();
    auto queue = MakeQueue(recorder);
    // A weak pointer, so that watching the queue does not itself keep it alive.
    const std::weak_ptr<RenderQueue> watch = queue;
    // Queued before the worker starts, so the request is already waiting when the worker first
    // looks.
    RequestRender(*queue, request);
    StartRenderWorker(queue, testing::Utf16Path(path), OpenPlatformPdf);
    EXPECT_TRUE(recorder->WaitForPosts(1));
    std::optional<RenderResult> result = TakeResult(*queue);
    // The watch can expire only when this function's own share is gone as well as the worker's, so
    // CloseQueue has to give up the pointer it is handed.
    CloseQueue(queue);
    EXPECT_TRUE(WaitUntilReleased(watch));
    // If nothing arrived in time the expectation above has already failed, and an empty result
    // lets the caller finish its checks.
    return result ? std::move(*result) : RenderResult{};
}

struct Bgr {
    int blue, green, red;
};
Bgr PixelAt(const PageBitmap& bitmap, int x, int y) {
    // Rows follow each other without padding. In a bitmap 464 wide, the pixel at (2, 2) starts at
    // byte (2 × 464 + 2) × 4 = 3720; the fourth byte, alpha, is left out.
    const std::uint8_t* p = bitmap.pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.pixelWidth) + static_cast<std::size_t>(x)) * 4;
    return {p[0], p[1], p[2]};
}

TEST(PopplerSource, OurOwnExportRendersAsALetterPageOfDarkTextOnWhite) {
    const std::string folder = testing::FreshFolder("viewer-poppler-export");
    const std::string path = ExportedPdf(folder);

    auto document = OpenPlatformPdf(testing::Utf16Path(path));
    // An ASSERT because the request below is for page index 1, the second page.
    ASSERT_GE(document->PageCount(), 2u);
    const PageSize size = document->Page(0)->Size();
    EXPECT_NEAR(size.width, 816, 0.01);
    EXPECT_NEAR(size.height, 1056, 0.01);

    const RenderResult fitted = Open(path, PageRequest(1));  // 800 × 600 at 96 DPI
    EXPECT_TRUE(fitted.message.empty());
    EXPECT_EQ(fitted.pageCount, document->PageCount());
    // The height is the tighter fit: 600 / 1056 = 0.568 against 800 / 816 = 0.98. That gives a
    // width of 816 × 0.568 = 463.6, rounded to 464, and a zoom of 57 %.
    EXPECT_EQ(fitted.bitmap.displayHeight, 600);
    EXPECT_EQ(fitted.bitmap.displayWidth, 464);
    EXPECT_EQ(fitted.bitmap.zoomPercent, 57);
    ASSERT_EQ(fitted.bitmap.byteCount(), 464u * 600u * 4);
    // Two pixels in from the corner lies in the page margin, where no text can darken the paper.
    const Bgr corner = PixelAt(fitted.bitmap, 2, 2);
    EXPECT_EQ(corner.blue + corner.green + corner.red, 3 * 255) << "white background";
    int dark = 0;
    for (int y = 0; y < fitted.bitmap.pixelHeight; ++y) {
        for (int x = 0; x < fitted.bitmap.pixelWidth; ++x) {
            const Bgr p = PixelAt(fitted.bitmap, x, y);
            // Dark means that the three channels average below 128. Counting such pixels avoids
            // depending on exact glyph shapes or smoothing.
            if (p.blue + p.green + p.red < 3 * 128) ++dark;
        }
    }
    EXPECT_GT(dark, 2000) << "text was drawn";

    RenderRequest zoomed = PageRequest(0, 400);
    zoomed.dpi = 96;
    const RenderResult big = Open(path, zoomed);
    // Four times 816 × 1056. The buffer's longer side stops at 3072, so its width is 3264 × 3072 /
    // 4224 = 2373.8, rounded to 2374.
    EXPECT_EQ(big.bitmap.displayWidth, 3264);
    EXPECT_EQ(big.bitmap.displayHeight, 4224);
    EXPECT_EQ(big.bitmap.pixelWidth, 2374);
    EXPECT_EQ(big.bitmap.pixelHeight, 3072);
}

TEST(PopplerSource, FilesThatCannotBeShown) {
    const std::string folder = testing::FreshFolder("viewer-poppler-failures");
    // A readable document whose page tree is empty: it opens, and the refusal comes from the page
    // count. The next file breaks off inside its first object and does not open at all.
    testing::WriteBytes(folder + "/zero.pdf",
                        "%PDF-1.7\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                        "2 0 obj<</Type/Pages/Kids[]/Count 0>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n");
    testing::WriteBytes(folder + "/damaged.pdf", "%PDF-1.7\n1 0 obj<</Type/Catal");
    testing::WriteBytes(folder + "/notes.pdf", "These are notes, not a PDF.\n");
    struct Case {
        const char* file;
        std::u16string message;
    } const cases[] = {
        {"zero.pdf", u"This PDF contains no pages."},
        {"damaged.pdf", u"Could not open this PDF.\nPDF document is damaged"},
        {"notes.pdf", u"Could not open this PDF.\nPDF document is damaged"},
        {"missing.pdf", u"Could not open this PDF.\nNo such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Open waits for one notification here too, so a failed opening must arrive as a result
        // with a message and not leave the viewer waiting. The file missing.pdf is deliberately
        // not written above.
        const RenderResult result = Open(folder + "/" + c.file, PageRequest(0));
        EXPECT_EQ(result.pageCount, 0u);
        EXPECT_EQ(result.bitmap.byteCount(), 0u);
        EXPECT_EQ(result.message, c.message);
    }
}

}  // namespace
}  // namespace wendle
