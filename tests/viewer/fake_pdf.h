// A rasteriser made by the test: pages of chosen sizes, each filled with one
// colour, and hooks to hold a render until the test lets it go.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "viewer/pdf_source.h"
#include "viewer/render_queue.h"

namespace wendle::testing {

struct FakePage {
    PageSize size;
    // On a little-endian machine 0xFF112233 lies in memory as 33 22 11 FF.
    std::uint32_t bgra = 0xFFFFFFFF;  // 0xAARRGGBB, written as blue, green, red, alpha
};

// Shared by the test and the worker thread.
struct FakePdfState {
    // The fakes read pages and failOpen without taking the mutex, so set both before the worker
    // starts. The fields after the mutex are shared while it runs.
    std::vector<FakePage> pages;
    bool failOpen = false;

    std::mutex mutex;
    std::condition_variable changed;
    bool holdRenders = false;   // renders wait until released
    // Counted before a held render waits, while rendersFinished is counted after the pixels are
    // filled, so the two differ while a render is held.
    int rendersStarted = 0;
    int rendersFinished = 0;
    bool documentAlive = false;
    // In the order the renders started; a page rendered twice appears twice.
    std::vector<std::uint32_t> renderedPages;

    void Release() {
        std::lock_guard lock(mutex);
        holdRenders = false;
        changed.notify_all();
    }
    // Waits up to five seconds for the condition; false on time-out.
    template <typename Predicate>
    bool WaitFor(Predicate predicate) {
        std::unique_lock lock(mutex);
        // The predicate runs with the mutex held, so it can read the fields directly but must not
        // call Release, which would lock the mutex again.
        return changed.wait_for(lock, std::chrono::seconds(5), predicate);
    }
};

class FakePdfPage final : public PdfPage {
public:
    FakePdfPage(std::shared_ptr<FakePdfState> state, std::uint32_t index)
        : state_(std::move(state)), index_(index) {}
    PageSize Size() override { return state_->pages[index_].size; }
    RenderedPixels Render(std::uint32_t width, std::uint32_t height) override {
        {
            // The start is announced before waiting, so a test can see that the render is held.
            // The wait gives up the mutex, without which Release could not get in.
            std::unique_lock lock(state_->mutex);
            ++state_->rendersStarted;
            state_->renderedPages.push_back(index_);
            state_->changed.notify_all();
            state_->changed.wait(lock, [&] { return !state_->holdRenders; });
        }
        RenderedPixels out;
        out.width = static_cast<std::int32_t>(width);
        out.height = static_cast<std::int32_t>(height);
        // Four bytes per pixel. Widening the first factor makes the whole product size_t, not 32
        // bits.
        out.pixels = PixelBuffer::Allocate(std::size_t{width} * height * 4);
        const std::uint32_t colour = state_->pages[index_].bgra;
        for (std::size_t i = 0; i < out.pixels.size(); i += 4) std::memcpy(out.pixels.data() + i, &colour, 4);
        // Taken again only now, so that filling a large buffer does not block the test.
        std::lock_guard lock(state_->mutex);
        ++state_->rendersFinished;
        state_->changed.notify_all();
        return out;
    }

private:
    std::shared_ptr<FakePdfState> state_;
    std::uint32_t index_;
};

class FakePdfDocument final : public PdfDocument {
public:
    explicit FakePdfDocument(std::shared_ptr<FakePdfState> state) : state_(std::move(state)) {
        std::lock_guard lock(state_->mutex);
        state_->documentAlive = true;
    }
    ~FakePdfDocument() override {
        std::lock_guard lock(state_->mutex);
        state_->documentAlive = false;
        // Lets a test wait for the worker to drop its document. Pages share the state and not the
        // document, so a page still held does not keep documentAlive true.
        state_->changed.notify_all();
    }
    std::uint32_t PageCount() override { return static_cast<std::uint32_t>(state_->pages.size()); }
    std::unique_ptr<PdfPage> Page(std::uint32_t index) override {
        if (index >= state_->pages.size()) throw std::out_of_range("no such page");
        return std::make_unique<FakePdfPage>(state_, index);
    }

private:
    std::shared_ptr<FakePdfState> state_;
};

// The path is ignored, and each opening makes a new document over the same state. With failOpen
// set it throws before a document exists, so documentAlive stays as it was.
inline PdfOpener FakeOpener(std::shared_ptr<FakePdfState> state) {
    return [state](const std::u16string&) -> std::unique_ptr<PdfDocument> {
        if (state->failOpen) throw RasteriserError("The file is not a PDF.\r\n");
        return std::make_unique<FakePdfDocument>(state);
    };
}

// US Letter in 1/96 inch.
inline constexpr PageSize LetterPortrait{816, 1056};
// The same sheet turned: 11 × 96 = 1056 wide and 8.5 × 96 = 816 high.
inline constexpr PageSize LetterLandscape{1056, 816};

}  // namespace wendle::testing
