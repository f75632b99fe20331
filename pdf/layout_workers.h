// Threads that make the layouts of upcoming blocks while the builder draws
// the blocks before them, in batches, each thread with its own text system.
//
// Who touches what: a batch belongs to the builder's thread until Submit,
// then to the worker that takes it until it is ready, then to the builder's
// thread until released, and then to its worker again, which destroys it. A
// worker makes layouts while at most maxHeld - 1 of its batches are held by
// the builder: with maxHeld 1, a layout is drawn while its text system is
// idle; frozen layouts that share nothing with their system allow more.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "markdown/document_model.h"
#include "pdf/pdf_builder.h"
#include "pdf/text_layout.h"

namespace wendle {

struct QueuedBlock {
    Block owned;
    const Block* outside = nullptr;  // the caller's block, when not moved in
    BlockLayouts layouts;

    const Block& Get() const { return outside != nullptr ? *outside : owned; }
    // Once the layouts are made, a moved-in block that is not a heading
    // needs its runs no more: drawing uses the layouts alone. A long
    // paragraph's runs then go before it is drawn instead of with it.
    void ReleaseRuns() {
        const bool drawnFromLayouts = owned.kind == BlockKind::Paragraph || owned.kind == BlockKind::CodeBlock ||
                                      owned.kind == BlockKind::ListItem;
        if (outside == nullptr && drawnFromLayouts) InlineRuns().swap(owned.inlines);
    }
};

struct BlockBatch {
    std::vector<QueuedBlock> blocks;
    std::size_t units = 0;     // text units of the blocks
    std::exception_ptr error;  // the first error making a block's layouts
    // Set by the workers under their lock.
    std::size_t worker = 0;
    bool ready = false;
};

class LayoutWorkers {
public:
    // Raises what making a text system raises (makeSystem, or
    // CreateTextSystem when it is empty). Starts as many of the threads as
    // the system lets it, perhaps none. A worker goes on to a new batch while
    // up to maxHeld of its batches wait to be drawn and released: 1 unless
    // its layouts, frozen, share nothing with its text system.
    LayoutWorkers(std::size_t count, std::size_t maxHeld, const TextSystemFactory& makeSystem,
                  const TextEffect& linkEffect, const TextEffect& codeEffect);
    // Stops and joins the threads; batches not taken are dropped.
    ~LayoutWorkers();
    LayoutWorkers(const LayoutWorkers&) = delete;
    LayoutWorkers& operator=(const LayoutWorkers&) = delete;

    std::size_t Count() const { return workers_.size(); }
    // Batches submitted and not yet released.
    std::size_t Pending() const;
    void Submit(std::unique_ptr<BlockBatch> batch);
    // The oldest batch not released once its layouts are made: null when
    // there is none, or when it is not ready and wait is false.
    BlockBatch* Front(bool wait);
    // Hands the front batch back to its worker, which releases its layouts.
    void ReleaseFront();

private:
    struct Worker {
        std::unique_ptr<TextSystem> system;
        std::unique_ptr<LayoutMaker> maker;
        std::vector<std::unique_ptr<BlockBatch>> released;  // drawn, to be destroyed
        std::size_t held = 0;  // its batches not yet destroyed
        bool idle = false;     // waiting for something to do
        // Each worker is woken on its own, as a batch suits one worker and a
        // released one its maker alone.
        std::condition_variable wake;
        std::thread thread;
    };
    void Run(Worker& worker, std::size_t index) noexcept;
    bool HasWork(const Worker& worker) const;

    mutable std::mutex mutex_;
    std::condition_variable done_;  // a batch made
    std::deque<std::unique_ptr<BlockBatch>> batches_;  // in document order
    std::size_t taken_ = 0;  // batches_[0, taken_) have been taken by a worker
    std::size_t maxHeld_ = 1;
    bool stop_ = false;
    std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace wendle
