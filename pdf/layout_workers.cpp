#include "pdf/layout_workers.h"

#include <system_error>
#include <utility>

namespace wendle {

LayoutWorkers::LayoutWorkers(std::size_t count, const TextSystemFactory& makeSystem,
                             const TextEffect& linkEffect, const TextEffect& codeEffect) {
    // Every worker is made before any thread starts, so that the threads see
    // a vector that no longer moves.
    workers_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Worker worker;
        worker.system = makeSystem ? makeSystem() : CreateTextSystem();
        worker.maker = std::make_unique<LayoutMaker>(*worker.system, linkEffect, codeEffect);
        workers_.push_back(std::move(worker));
    }
    for (std::size_t i = 0; i < count; ++i) {
        try {
            workers_[i].thread = std::thread([this, i] { Run(workers_[i], i); });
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
    work_.notify_all();
    for (Worker& worker : workers_) worker.thread.join();
    // The batches' layouts go before the text systems that made them.
    batches_.clear();
    for (Worker& worker : workers_) worker.released.clear();
}

std::size_t LayoutWorkers::Pending() const {
    const std::lock_guard lock(mutex_);
    return batches_.size();
}

void LayoutWorkers::Submit(std::unique_ptr<BlockBatch> batch) {
    {
        const std::lock_guard lock(mutex_);
        batches_.push_back(std::move(batch));
    }
    // Only an idle worker takes it, so all are told.
    work_.notify_all();
}

BlockBatch* LayoutWorkers::Front(bool wait) {
    std::unique_lock lock(mutex_);
    if (batches_.empty()) return nullptr;
    if (wait) done_.wait(lock, [&] { return batches_.front()->ready; });
    return batches_.front()->ready ? batches_.front().get() : nullptr;
}

void LayoutWorkers::ReleaseFront() {
    {
        const std::lock_guard lock(mutex_);
        Worker& worker = workers_[batches_.front()->worker];
        worker.released.push_back(std::move(batches_.front()));
        batches_.pop_front();
        --taken_;
    }
    work_.notify_all();
}

void LayoutWorkers::Run(Worker& worker, std::size_t index) noexcept {
    std::unique_lock lock(mutex_);
    std::vector<std::unique_ptr<BlockBatch>> released;
    for (;;) {
        work_.wait(lock, [&] {
            return stop_ || !worker.released.empty() || (taken_ < batches_.size() && worker.held == 0);
        });
        if (stop_) return;
        if (!worker.released.empty()) {
            // Layouts are released by the thread of their text system, and
            // not on the drawing thread's time.
            released.swap(worker.released);
            const std::size_t count = released.size();
            lock.unlock();
            released.clear();
            lock.lock();
            worker.held -= count;
            continue;
        }
        BlockBatch& batch = *batches_[taken_++];
        batch.worker = index;
        ++worker.held;
        lock.unlock();
        try {
            for (QueuedBlock& block : batch.blocks) block.layouts = worker.maker->Prepare(block.Get());
        } catch (...) {
            batch.error = std::current_exception();
        }
        lock.lock();
        batch.ready = true;
        done_.notify_all();
    }
}

}  // namespace wendle
