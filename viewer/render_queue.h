// The exchange between a viewer window and its render worker: one request
// slot written by the window, one result slot written by the worker, both
// under one mutex, and a notification that a result is ready. The window
// never waits for the worker: every operation here holds the lock only for a
// few field moves.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "viewer/page_bitmap.h"

namespace wendle {

// zoom in percent; 0 fits the page into width × height (window pixels, at
// least 1 each). generation is the queue's request count when it was asked.
struct RenderRequest {
    std::uint64_t generation = 0;
    std::uint32_t page = 0;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t dpi = 96;
    std::int32_t zoom = 0;
};

// pageCount is 0 when the document could not be opened or has no pages;
// message is empty on success, else the text the window shows instead.
struct RenderResult {
    std::uint32_t pageCount = 0;
    PageBitmap bitmap;
    std::u16string message;
};

// Shared by the window and its worker (std::shared_ptr); whichever lets go
// last destroys it. postReady is the window's side: it is called, under the
// lock, each time a result is stored, and is empty once the window is gone.
struct RenderQueue {
    explicit RenderQueue(std::function<void()> ready) : postReady(std::move(ready)) {}

    std::mutex mutex;
    std::condition_variable wakeup;
    std::function<void()> postReady;
    std::uint64_t generation = 0;
    RenderRequest request;
    bool requestPending = false;
    RenderResult result;
    bool resultPending = false;
    std::uint64_t resultGeneration = 0;  // of the pending result; 0 for a document-level one
};

// Window side. The new request replaces one the worker has not taken yet and
// drops an undelivered page result, which belongs to an older request. An
// undelivered document-level result stays: the worker has ended after it,
// and the window would otherwise never learn why. Returns the request's
// generation.
std::uint64_t RequestRender(RenderQueue& queue, RenderRequest request);

// The pending result, if any, moved out of the queue.
std::optional<RenderResult> TakeResult(RenderQueue& queue);

// The window is going: no more notifications, a pending result is dropped,
// the worker is woken so it can leave, and the window's share is released.
void CloseQueue(std::shared_ptr<RenderQueue>& share);

// Worker side. Stores the result and notifies the window, unless the window
// is gone or generation is not 0 and not the newest request's (a stale
// result); the result is then discarded. Generation 0 marks document-level
// results, delivered whenever the window is there. True when stored.
bool PublishResult(RenderQueue& queue, std::uint64_t generation, RenderResult result);

// Worker side: sleeps until a request is pending and takes it; nothing once
// the window is gone.
std::optional<RenderRequest> WaitForRequest(RenderQueue& queue);

}  // namespace wendle
