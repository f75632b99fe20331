// Stands for the viewer window in queue tests: counts the ready notifications
// and lets the test wait for them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "viewer/render_queue.h"

namespace wendle::testing {

struct ReadyRecorder {
    std::mutex mutex;
    std::condition_variable changed;
    int posts = 0;

    bool WaitForPosts(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return posts >= count; });
    }
    int Posts() {
        std::lock_guard lock(mutex);
        return posts;
    }
};

inline std::shared_ptr<RenderQueue> MakeQueue(const std::shared_ptr<ReadyRecorder>& recorder) {
    return std::make_shared<RenderQueue>([recorder] {
        std::lock_guard lock(recorder->mutex);
        ++recorder->posts;
        recorder->changed.notify_all();
    });
}

// A detached worker has ended once it let go of its share of the queue.
inline bool WaitUntilReleased(const std::weak_ptr<RenderQueue>& queue) {
    for (int i = 0; i < 500; ++i) {
        if (queue.expired()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

inline RenderRequest PageRequest(std::uint32_t page, std::int32_t zoom = 0) {
    RenderRequest request;
    request.page = page;
    request.width = 800;
    request.height = 600;
    request.dpi = 96;
    request.zoom = zoom;
    return request;
}

}  // namespace wendle::testing
