// The system's PDF engine behind the worker, on one of our own exports. Wine
// has no such engine: there the open must fail with the system's own
// description on the second line, which is what a user of such a system sees.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "markdown/markdown_parser.h"
#include "pdf/pdf_export.h"
#include "tests/support/test_files.h"
#include "tests/viewer/ready_recorder.h"
#include "text/utf8.h"
#include "viewer/render_worker.h"

namespace wendle {
namespace {

using testing::MakeQueue;
using testing::PageRequest;
using testing::ReadyRecorder;
using testing::WaitUntilReleased;

TEST(SystemPdf, OpensOurExportOrReportsWhyNot) {
    const std::string folder = testing::FreshFolder("viewer-system-pdf");
    const std::string path = folder + "/exported.pdf";
    testing::WriteBytes(path, RenderPdf(ParseMarkdown(u"# System engine\n\nSome text.\n")));

    auto recorder = std::make_shared<ReadyRecorder>();
    auto queue = MakeQueue(recorder);
    const std::weak_ptr<RenderQueue> watch = queue;
    RequestRender(*queue, PageRequest(0));
    StartRenderWorker(queue, testing::Utf16Path(path), OpenPlatformPdf);
    ASSERT_TRUE(recorder->WaitForPosts(1));
    const auto result = TakeResult(*queue);
    ASSERT_TRUE(result);
    if (testing::RunningUnderWine()) {
        // Wine has no PDF engine class (REGDB_E_CLASSNOTREG), and no text for that code.
        const std::u16string windowsText = u"Could not open this PDF.\nClass not registered";
        const std::u16string wineText = u"Could not open this PDF.\nThe system reported error 0x80040154.";
        EXPECT_TRUE(result->message == windowsText || result->message == wineText) << EncodeUtf8(result->message);
        EXPECT_EQ(result->pageCount, 0u);
        // The worker ended after reporting, without the window closing.
        for (int i = 0; i < 500 && queue.use_count() != 1; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(queue.use_count(), 1);
    } else {
        EXPECT_TRUE(result->message.empty());
        EXPECT_EQ(result->pageCount, 1u);
        EXPECT_EQ(result->bitmap.displayHeight, 600);
        EXPECT_EQ(result->bitmap.byteCount(), 464u * 600u * 4);
        EXPECT_EQ(result->bitmap.pixels.data()[0], 255);  // white margin
    }
    CloseQueue(queue);
    EXPECT_TRUE(WaitUntilReleased(watch));
}

}  // namespace
}  // namespace wendle
