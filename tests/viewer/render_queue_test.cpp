/*
 * Exercises the render queue on one thread, with no worker, by calling RequestRender,
 * WaitForRequest, PublishResult and TakeResult directly, so the test itself fixes the order of
 * events. The generation that RequestRender returns ties a result to its request: a result
 * carrying an older one is refused, while generation 0 gets through whatever was asked since. A
 * ReadyRecorder counts the notifications that accepted results cause. PageBitmap's move is checked
 * separately at the end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/viewer/ready_recorder.h"
#include "viewer/render_queue.h"

namespace wendle {
namespace {

using testing::MakeQueue;
using testing::PageRequest;
using testing::ReadyRecorder;

// The width is a marker that tells one result from another. The four allocated bytes make
// byteCount() nonzero, so a kept bitmap can be told from a dropped one.
RenderResult PageResult(std::uint32_t pageCount, std::int32_t width) {
    RenderResult result;
    result.pageCount = pageCount;
    result.bitmap.displayWidth = width;
    result.bitmap.pixels = PixelBuffer::Allocate(4);
    return result;
}

TEST(RenderQueue, TheNewestRequestOverwritesOneNotYetTaken) {
    auto recorder = std::make_shared<ReadyRecorder>();
    auto queue = MakeQueue(recorder);
    // Numbering starts at 1, which leaves 0 free for results about the document as a whole.
    EXPECT_EQ(RequestRender(*queue, PageRequest(1)), 1u);
    EXPECT_EQ(RequestRender(*queue, PageRequest(2, 150)), 2u);
    const auto taken = WaitForRequest(*queue);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->generation, 2u);
    EXPECT_EQ(taken->page, 2u);
    EXPECT_EQ(taken->zoom, 150);
    // Taking the request clears the flag, and the overwritten page 1 leaves nothing behind for a
    // later wait.
    EXPECT_FALSE(queue->requestPending);
}

TEST(RenderQueue, AStaleResultIsNeverShownAndTheNewestIsTakenOnce) {
    auto recorder = std::make_shared<ReadyRecorder>();
    auto queue = MakeQueue(recorder);
    const auto first = RequestRender(*queue, PageRequest(0));
    const auto second = RequestRender(*queue, PageRequest(1));
    // first is 1 and the queue is already at 2, so the result is refused without a notification
    // and nothing is stored.
    EXPECT_FALSE(PublishResult(*queue, first, PageResult(3, 11)));
    EXPECT_EQ(recorder->Posts(), 0);
    EXPECT_FALSE(TakeResult(*queue));

    EXPECT_TRUE(PublishResult(*queue, second, PageResult(3, 22)));
    EXPECT_EQ(recorder->Posts(), 1);
    auto result = TakeResult(*queue);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pageCount, 3u);
    EXPECT_EQ(result->bitmap.displayWidth, 22);
    EXPECT_EQ(result->bitmap.byteCount(), 4u);
    EXPECT_FALSE(TakeResult(*queue));
}

TEST(RenderQueue, ANewRequestDropsTheUndeliveredResult) {
    auto recorder = std::make_shared<ReadyRecorder>();
    auto queue = MakeQueue(recorder);
    const auto generation = RequestRender(*queue, PageRequest(0));
    ASSERT_TRUE(PublishResult(*queue, generation, PageResult(2, 5)));
    // The accepted result for page 0 is still waiting here; asking for another page makes it
    // obsolete.
    RequestRender(*queue, PageRequest(1));
    EXPECT_FALSE(TakeResult(*queue));
    // Looks inside the queue as well, because the pixels of a page that will not be shown should
    // not stay allocated.
    EXPECT_EQ(queue->result.bitmap.byteCount(), 0u);
}

TEST(RenderQueue, DocumentResultsArriveWhateverWasAskedSince) {
    auto recorder = std::make_shared<ReadyRecorder>();
    auto queue = MakeQueue(recorder);
    for (int i = 0; i < 3; ++i) RequestRender(*queue, PageRequest(0));
    RenderResult failure;
    failure.message = u"This PDF contains no pages.";
    // Generation 0 is accepted although the queue stands at 3: a document without pages is a valid
    // answer to whichever page was asked for.
    EXPECT_TRUE(PublishResult(*queue, 0, std::move(failure)));
    RequestRender(*queue, PageRequest(0));  // a resize before the window took it
    const auto result = TakeResult(*queue);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pageCount, 0u);
    EXPECT_EQ(result->message, u"This PDF contains no pages.");
}

TEST(RenderQueue, ASecondResultReplacesTheUntakenOneAndNotifiesAgain) {
    auto recorder = std::make_shared<ReadyRecorder>();
    auto queue = MakeQueue(recorder);
    const auto generation = RequestRender(*queue, PageRequest(0));
    RenderResult failed;
    failed.pageCount = 4;
    failed.message = u"failed";
    ASSERT_TRUE(PublishResult(*queue, generation, std::move(failed)));
    // Both results carry the current generation, so the second is not stale; it replaces the first
    // whole, and the old message goes with it.
    ASSERT_TRUE(PublishResult(*queue, generation, PageResult(4, 33)));
    EXPECT_EQ(recorder->Posts(), 2);
    const auto result = TakeResult(*queue);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->bitmap.displayWidth, 33);
    EXPECT_TRUE(result->message.empty());
    EXPECT_FALSE(TakeResult(*queue));  // the second notification finds nothing
}

TEST(RenderQueue, CloseStopsNotificationsDropsTheResultAndEndsTheWait) {
    auto recorder = std::make_shared<ReadyRecorder>();
    auto windowShare = MakeQueue(recorder);
    // Two shares, as the window and its worker hold them. CloseQueue resets the one it is given,
    // so the other is left to look at the closed queue.
    std::shared_ptr<RenderQueue> workerShare = windowShare;
    const auto generation = RequestRender(*windowShare, PageRequest(0));
    ASSERT_TRUE(PublishResult(*workerShare, generation, PageResult(1, 9)));
    RequestRender(*windowShare, PageRequest(0));

    CloseQueue(windowShare);
    EXPECT_FALSE(windowShare);
    EXPECT_EQ(workerShare.use_count(), 1);
    EXPECT_FALSE(workerShare->resultPending);
    EXPECT_FALSE(WaitForRequest(*workerShare));  // even with a request pending
    // After the close even generation 0 is refused, and the count of posts stays at the one made
    // before.
    EXPECT_FALSE(PublishResult(*workerShare, 0, PageResult(1, 9)));
    EXPECT_EQ(recorder->Posts(), 1);
}

TEST(PageBitmap, MovingLeavesTheSourceEmpty) {
    PageBitmap source;
    source.displayWidth = 10;
    source.zoomPercent = 250;
    source.pixels = PixelBuffer::Allocate(16);
    PageBitmap target;
    // The target already owns 8 bytes, so the assignment must replace a buffer and not merely fill
    // an empty bitmap.
    target.pixels = PixelBuffer::Allocate(8);
    target = std::move(source);
    EXPECT_EQ(target.byteCount(), 16u);
    EXPECT_EQ(target.zoomPercent, 250);
    EXPECT_EQ(source.byteCount(), 0u);  // NOLINT(bugprone-use-after-move): moved-from state is specified
    // The zoom of an empty bitmap is 100, not 0, while its width goes back to 0.
    EXPECT_EQ(source.zoomPercent, 100);
    EXPECT_EQ(source.displayWidth, 0);
}

}  // namespace
}  // namespace wendle
