/*
 * Every function here holds the queue's mutex while it touches the shared fields, and moves large
 * objects out so that they are freed after unlocking. The window's requests raise a generation
 * count that PublishResult compares with the worker's answer, which is how outdated pages are
 * refused. An empty postReady doubles as the closed flag: CloseQueue clears it, after which
 * publishing fails and waiting ends.
 */
#include "viewer/render_queue.h"

#include <utility>

namespace wendle {
namespace {

// The caller holds the mutex and has already moved the bitmap out, so little is freed here.
void DropResult(RenderQueue& queue) {
    queue.result.bitmap = PageBitmap{};
    queue.result.message.clear();
    queue.resultPending = false;
}

}  // namespace

// Generations start at 1, which keeps 0 free for document-level results.
std::uint64_t RequestRender(RenderQueue& queue, RenderRequest request) {
    // The old pixels are freed after the lock is let go.
    PageBitmap dropped;
    std::lock_guard lock(queue.mutex);
    request.generation = ++queue.generation;
    queue.request = request;
    queue.requestPending = true;
    if (queue.resultPending && queue.resultGeneration != 0) {
        dropped = std::move(queue.result.bitmap);
        DropResult(queue);
    }
    queue.wakeup.notify_one();
    return request.generation;
}

std::optional<RenderResult> TakeResult(RenderQueue& queue) {
    std::lock_guard lock(queue.mutex);
    if (!queue.resultPending) return std::nullopt;
    std::optional<RenderResult> taken(std::move(queue.result));
    queue.result = RenderResult{};
    queue.resultPending = false;
    return taken;
}

void CloseQueue(std::shared_ptr<RenderQueue>& share) {
    if (!share) return;
    {
        PageBitmap dropped;
        std::function<void()> ready;
        std::lock_guard lock(share->mutex);
        ready = std::move(share->postReady);
        // A moved-from std::function has an unspecified state; the explicit null makes the closed
        // test reliable.
        share->postReady = nullptr;
        if (share->resultPending) {
            dropped = std::move(share->result.bitmap);
            DropResult(*share);
        }
        share->wakeup.notify_one();
    }
    // The lock must be gone by now, since this may destroy the mutex.
    share.reset();
}

bool PublishResult(RenderQueue& queue, std::uint64_t generation, RenderResult result) {
    std::lock_guard lock(queue.mutex);
    // A discarded or replaced bitmap stays in result and is freed after the
    // lock is let go, so the window never waits for a large free.
    if (!queue.postReady || (generation != 0 && generation != queue.generation)) return false;
    queue.result.pageCount = result.pageCount;
    queue.resultGeneration = generation;
    std::swap(queue.result.bitmap, result.bitmap);
    std::swap(queue.result.message, result.message);
    queue.resultPending = true;
    queue.postReady();
    return true;
}

std::optional<RenderRequest> WaitForRequest(RenderQueue& queue) {
    std::unique_lock lock(queue.mutex);
    // The predicate is tested before sleeping, so an earlier request is not missed.
    queue.wakeup.wait(lock, [&] { return !queue.postReady || queue.requestPending; });
    if (!queue.postReady) return std::nullopt;
    queue.requestPending = false;
    return queue.request;
}

}  // namespace wendle
