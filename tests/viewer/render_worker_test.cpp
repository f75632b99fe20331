/*
 * Runs the real render worker on a fake PDF whose state the test controls: its pages, whether
 * opening fails and whether renders are held back. A request goes into the queue,
 * StartRenderWorker gives the worker its share, and the recorder tells when a result can be taken.
 * Page colours identify what was rendered. The end of a worker is seen from the queue's shares: a
 * weak pointer expires once both the window's and the worker's are gone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/viewer/fake_pdf.h"
#include "tests/viewer/ready_recorder.h"
#include "viewer/render_worker.h"

namespace wendle {
namespace {

using testing::FakeOpener;
using testing::FakePdfState;
using testing::LetterPortrait;
using testing::MakeQueue;
using testing::PageRequest;
using testing::ReadyRecorder;
using testing::WaitUntilReleased;

// Page i gets the opaque grey i × 0x111111, so page 2 is 0xFF222222 and page 5 is 0xFF555555. The
// greys stay distinct up to page 15, which is white; beyond that the product would run into the
// alpha byte.
std::shared_ptr<FakePdfState> Pages(int count) {
    auto state = std::make_shared<FakePdfState>();
    for (int i = 0; i < count; ++i) {
        state->pages.push_back({LetterPortrait, 0xFF000000u | static_cast<std::uint32_t>(i * 0x111111)});
    }
    return state;
}

// Copying the bytes avoids reading the buffer through a pointer of another type. The bitmap must
// hold at least one pixel.
std::uint32_t FirstPixel(const PageBitmap& bitmap) {
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, bitmap.pixels.data(), 4);
    return pixel;
}

// The window's side of a viewer, as the window would use it.
struct Viewer {
    // The order of these members matters: the queue is made with the recorder, and watch observes
    // the queue without adding a share.
    std::shared_ptr<ReadyRecorder> recorder = std::make_shared<ReadyRecorder>();
    std::shared_ptr<RenderQueue> queue = MakeQueue(recorder);
    std::weak_ptr<RenderQueue> watch = queue;

    void Start(const std::shared_ptr<FakePdfState>& state) { StartRenderWorker(queue, u"/fake.pdf", FakeOpener(state)); }
    // The close has to come first, since it is what ends a worker waiting for its next request.
    // Only then can watch expire.
    ~Viewer() {
        CloseQueue(queue);
        EXPECT_TRUE(WaitUntilReleased(watch)) << "the worker did not end";
    }
};

TEST(RenderWorker, RendersTheFirstRequestAndMovesThePixelsThrough) {
    auto state = Pages(3);
    Viewer viewer;
    // Asked before the worker starts, so it finds a request already waiting.
    RequestRender(*viewer.queue, PageRequest(2));
    viewer.Start(state);
    ASSERT_TRUE(viewer.recorder->WaitForPosts(1));
    const auto result = TakeResult(*viewer.queue);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pageCount, 3u);
    EXPECT_TRUE(result->message.empty());
    EXPECT_EQ(result->bitmap.displayHeight, 600);  // fitted into 800 × 600
    // A letter page is 8.5 × 11 inches and the height is the tighter limit: 600 × 8.5 / 11 =
    // 463.6, rounded to 464.
    EXPECT_EQ(result->bitmap.displayWidth, 464);
    EXPECT_EQ(FirstPixel(result->bitmap), 0xFF222222u);
}

TEST(RenderWorker, FiveQuickNextRequestsRenderAtMostTwoPages) {
    auto state = Pages(8);
    // Keeps the worker inside the render of page 0, so that all five requests surely arrive while
    // it is busy.
    state->holdRenders = true;
    Viewer viewer;
    RequestRender(*viewer.queue, PageRequest(0));
    viewer.Start(state);
    ASSERT_TRUE(state->WaitFor([&] { return state->rendersStarted == 1; }));
    for (std::uint32_t page = 1; page <= 5; ++page) RequestRender(*viewer.queue, PageRequest(page));
    state->Release();
    // One render was under way and one serves the newest request; pages 1 to 4 were overwritten in
    // the queue before the worker could take them.
    ASSERT_TRUE(state->WaitFor([&] { return state->rendersFinished == 2; }));
    ASSERT_TRUE(viewer.recorder->WaitForPosts(1));
    const auto result = TakeResult(*viewer.queue);
    ASSERT_TRUE(result);
    EXPECT_EQ(FirstPixel(result->bitmap), 0xFF555555u);  // page 5, the last asked for
    // The worker's thread writes renderedPages, so it is read under the state's lock.
    std::lock_guard lock(state->mutex);
    EXPECT_EQ(state->renderedPages, (std::vector<std::uint32_t>{0, 5}));
    EXPECT_EQ(viewer.recorder->posts, 1);  // the page-0 result was stale and never posted
}

TEST(RenderWorker, ClosingWhileAPageRendersDiscardsItAndEndsTheWorker) {
    auto state = Pages(2);
    state->holdRenders = true;
    auto recorder = std::make_shared<ReadyRecorder>();
    auto queue = MakeQueue(recorder);
    const std::weak_ptr<RenderQueue> watch = queue;
    RequestRender(*queue, PageRequest(1));
    StartRenderWorker(queue, u"/fake.pdf", FakeOpener(state));
    ASSERT_TRUE(state->WaitFor([&] { return state->rendersStarted == 1; }));
    // The render is still held and goes on only after Release below, so a CloseQueue that waited
    // for the worker would stall here.
    CloseQueue(queue);
    state->Release();
    ASSERT_TRUE(state->WaitFor([&] { return !state->documentAlive; }));
    EXPECT_TRUE(WaitUntilReleased(watch));
    EXPECT_EQ(state->rendersFinished, 1);  // the render ran to its end ...
    EXPECT_EQ(recorder->Posts(), 0);       // ... and nothing reached the closed window
}

TEST(RenderWorker, DocumentFailuresArriveAndEndTheWorker) {
    struct Case {
        const char* name;
        int pages;
        bool failOpen;
        std::u16string message;
    } const cases[] = {
        {"open failure with the rasteriser's description", 1, true,
         u"Could not open this PDF.\nThe file is not a PDF."},
        {"no pages", 0, false, u"This PDF contains no pages."},
    };
    // A document failure is published once, has a page count of 0 and ends the worker, since there
    // is nothing further to render.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = Pages(c.pages);
        state->failOpen = c.failOpen;
        auto recorder = std::make_shared<ReadyRecorder>();
        auto queue = MakeQueue(recorder);
        const std::weak_ptr<RenderQueue> watch = queue;
        RequestRender(*queue, PageRequest(0));
        StartRenderWorker(queue, u"/fake.pdf", FakeOpener(state));
        RequestRender(*queue, PageRequest(0, 200));  // a newer request does not hide it
        ASSERT_TRUE(recorder->WaitForPosts(1));
        const auto result = TakeResult(*queue);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->pageCount, 0u);
        EXPECT_EQ(result->bitmap.byteCount(), 0u);
        EXPECT_EQ(result->message, c.message);
        // The test still holds its own share, so a count of 1 means the worker has let go of its
        // one. The loop allows 500 × 10 ms, five seconds.
        for (int i = 0; i < 500 && queue.use_count() != 1; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(queue.use_count(), 1) << "the worker should end without the window closing";
        CloseQueue(queue);
        EXPECT_TRUE(WaitUntilReleased(watch));
    }
}

TEST(RenderWorker, AFailedPageIsAMessageAndTheWorkerServesOn) {
    auto state = Pages(2);
    // Nothing can be fitted to a size of 0 × 0, so this page fails while page 0 still renders.
    state->pages[1].size = PageSize{0, 0};
    Viewer viewer;
    RequestRender(*viewer.queue, PageRequest(1));
    viewer.Start(state);
    const std::u16string pageFailure = u"This page could not be displayed. Try a different page or zoom level.";
    for (std::uint32_t page : {1u, 7u}) {  // an invalid size, a page that does not exist
        SCOPED_TRACE(page);
        if (page != 1) RequestRender(*viewer.queue, PageRequest(page));
        // Page 1 was requested before the start, so only page 7 needs asking for. Posts are
        // counted from the start: 1, then 2, and 3 for the good page below.
        ASSERT_TRUE(viewer.recorder->WaitForPosts(page == 1 ? 1 : 2));
        const auto failed = TakeResult(*viewer.queue);
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->pageCount, 2u);
        EXPECT_EQ(failed->bitmap.byteCount(), 0u);
        EXPECT_EQ(failed->message, pageFailure);
    }
    RequestRender(*viewer.queue, PageRequest(0, 100));
    ASSERT_TRUE(viewer.recorder->WaitForPosts(3));
    const auto shown = TakeResult(*viewer.queue);
    ASSERT_TRUE(shown);
    // 8.5 inches at 96 DPI and 100 % are 816 pixels. A good result after two failures shows that a
    // failed page does not end the worker.
    EXPECT_EQ(shown->bitmap.displayWidth, 816);
    EXPECT_TRUE(shown->message.empty());
}

TEST(OpenFailureText, DescriptionOnTheNextLineWithoutTrailingSpace) {
    // The line break and space at the end of the description are cut off; if nothing is left, as
    // in the next case, the second line is left out too.
    EXPECT_EQ(OpenFailureText("Class not registered\r\n "), u"Could not open this PDF.\nClass not registered");
    EXPECT_EQ(OpenFailureText(" \r\n"), u"Could not open this PDF.");
    EXPECT_EQ(OpenFailureText("\xFF"), u"Could not open this PDF.");  // not UTF-8: no description
}

}  // namespace
}  // namespace wendle
