/*
 * Runs a queue of block batches through worker threads while the caller consumes them in
 * submission order. Submit appends a batch, a worker takes the next untaken one and makes its
 * layouts outside the lock, Front shows the oldest when ready, and ReleaseFront returns it to its
 * worker for destruction. One mutex guards the queue and the workers' bookkeeping.
 */
#include "pdf/layout_workers.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace wendle {

LayoutWorkers::LayoutWorkers(std::size_t count, std::size_t maxHeld, const TextSystemFactory& makeSystem,
                             const TextEffect& linkEffect, const TextEffect& codeEffect)
    : maxHeld_(std::max<std::size_t>(maxHeld, 1)) {
    // Every worker is made before any thread starts, so that the threads see
    // a vector that no longer changes.
    workers_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto worker = std::make_unique<Worker>();
        worker->system = makeSystem ? makeSystem() : CreateTextSystem();
        worker->maker = std::make_unique<LayoutMaker>(*worker->system, linkEffect, codeEffect);
        workers_.push_back(std::move(worker));
    }
    // If no thread starts, Count() is 0 and no batch ever becomes ready, so waiting in Front needs
    // at least one worker.
    for (std::size_t i = 0; i < count; ++i) {
        try {
            Worker& worker = *workers_[i];
            worker.thread = std::thread([this, &worker, i] { Run(worker, i); });
        } catch (const std::system_error&) {
            // Fewer threads than asked for still lay out every block.
            workers_.resize(i);
            break;
        }
    }
}

LayoutWorkers::~LayoutWorkers() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    for (auto& worker : workers_) worker->wake.notify_one();
    // A worker checks stop_ between batches, so joining waits for a batch in progress.
    for (auto& worker : workers_) worker->thread.join();
    // The batches' layouts go before the text systems that made them.
    batches_.clear();
    for (auto& worker : workers_) worker->released.clear();
}

std::size_t LayoutWorkers::Pending() const {
    const std::lock_guard lock(mutex_);
    return batches_.size();
}

// Call with mutex_ held. Releasing comes before the limit: with maxHeld 1, a worker holding a
// drawn batch must destroy it before taking another.
bool LayoutWorkers::HasWork(const Worker& worker) const {
    return !worker.released.empty() || (taken_ < batches_.size() && worker.held < maxHeld_);
}

void LayoutWorkers::Submit(std::unique_ptr<BlockBatch> batch) {
    Worker* woken = nullptr;
    {
        const std::lock_guard lock(mutex_);
        batches_.push_back(std::move(batch));
        for (auto& worker : workers_) {
            if (worker->idle && HasWork(*worker)) {
                woken = worker.get();
                // Cleared here and not by the woken thread, so that a second Submit before it runs
                // picks another worker.
                woken->idle = false;
                break;
            }
        }
    }
    if (woken != nullptr) woken->wake.notify_one();
}

// The pointer stays valid after unlocking, until ReleaseFront. The caller must look at the batch's
// error itself.
BlockBatch* LayoutWorkers::Front(bool wait) {
    std::unique_lock lock(mutex_);
    if (batches_.empty()) return nullptr;
    if (wait) done_.wait(lock, [&] { return batches_.front()->ready; });
    return batches_.front()->ready ? batches_.front().get() : nullptr;
}

// The front batch must be ready, since its worker index is set when it is taken.
void LayoutWorkers::ReleaseFront() {
    Worker* owner = nullptr;
    {
        const std::lock_guard lock(mutex_);
        owner = workers_[batches_.front()->worker].get();
        owner->released.push_back(std::move(batches_.front()));
        batches_.pop_front();
        // Indices shift down with the pop: 3 taken batches become 2.
        --taken_;
        // A busy owner finds the batch on its next pass through Run.
        if (!owner->idle) return;
        owner->idle = false;
    }
    owner->wake.notify_one();
}

void LayoutWorkers::Run(Worker& worker, std::size_t index) noexcept {
    std::unique_lock lock(mutex_);
    std::vector<std::unique_ptr<BlockBatch>> released;
    for (;;) {
        while (!stop_ && !HasWork(worker)) {
            worker.idle = true;
            worker.wake.wait(lock);
        }
        worker.idle = false;
        if (stop_) return;
        if (!worker.released.empty()) {
            // Layouts are released by the thread of their text system, and
            // not on the drawing thread's time.
            released.swap(worker.released);
            const std::size_t count = released.size();
            lock.unlock();
            released.clear();
            lock.lock();
            // Lowered after the layouts are gone, so held never understates what is alive.
            worker.held -= count;
            continue;
        }
        BlockBatch& batch = *batches_[taken_++];
        batch.worker = index;
        ++worker.held;
        lock.unlock();
        try {
            for (QueuedBlock& block : batch.blocks) {
                block.layouts = worker.maker->Prepare(block.Get());
                block.ReleaseRuns();
            }
        } catch (...) {
            // The remaining blocks get no layouts, but the batch still becomes ready, or Front
            // would wait forever.
            batch.error = std::current_exception();
        }
        lock.lock();
        batch.ready = true;
        done_.notify_one();
    }
}

}  // namespace wendle
