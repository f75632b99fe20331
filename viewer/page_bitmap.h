// A rendered page: the pixel buffer and the size at which it is drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace wendle {

// Move-only owner of a block of pixel bytes. The rasteriser that filled the
// bytes decides how they are freed (a COM allocation, a cairo surface, new[]),
// so the buffer travels from it to the window without a copy.
class PixelBuffer {
public:
    using Release = void (*)(void* owner) noexcept;

    PixelBuffer() noexcept = default;
    PixelBuffer(std::uint8_t* data, std::size_t size, void* owner, Release release) noexcept
        : data_(data), size_(size), owner_(owner), release_(release) {}
    PixelBuffer(PixelBuffer&& other) noexcept { Swap(other); }
    PixelBuffer& operator=(PixelBuffer&& other) noexcept {
        if (this != &other) {
            Reset();
            Swap(other);
        }
        return *this;
    }
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;
    ~PixelBuffer() { Reset(); }

    // A zero-filled buffer of its own.
    static PixelBuffer Allocate(std::size_t size);

    std::uint8_t* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }

    void Reset() noexcept {
        if (release_ != nullptr) release_(owner_);
        data_ = nullptr;
        size_ = 0;
        owner_ = nullptr;
        release_ = nullptr;
    }

private:
    void Swap(PixelBuffer& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(owner_, other.owner_);
        std::swap(release_, other.release_);
    }

    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    void* owner_ = nullptr;
    Release release_ = nullptr;
};

// pixels: pixelWidth × pixelHeight × 4 bytes, blue, green, red and an unused
// byte per pixel, rows top to bottom without gaps. Drawn stretched to
// displayWidth × displayHeight. zoomPercent is what the display size amounts
// to in percent of the page at the window's DPI. Moving leaves the source
// empty.
struct PageBitmap {
    std::int32_t displayWidth = 0;
    std::int32_t displayHeight = 0;
    std::int32_t pixelWidth = 0;
    std::int32_t pixelHeight = 0;
    std::int32_t zoomPercent = 100;
    PixelBuffer pixels;

    PageBitmap() noexcept = default;
    PageBitmap(PageBitmap&& other) noexcept { *this = std::move(other); }
    PageBitmap& operator=(PageBitmap&& other) noexcept {
        if (this == &other) return *this;
        displayWidth = std::exchange(other.displayWidth, 0);
        displayHeight = std::exchange(other.displayHeight, 0);
        pixelWidth = std::exchange(other.pixelWidth, 0);
        pixelHeight = std::exchange(other.pixelHeight, 0);
        zoomPercent = std::exchange(other.zoomPercent, 100);
        pixels = std::move(other.pixels);
        return *this;
    }
    PageBitmap(const PageBitmap&) = delete;
    PageBitmap& operator=(const PageBitmap&) = delete;

    // 0 means there is no bitmap.
    std::uint32_t byteCount() const noexcept { return static_cast<std::uint32_t>(pixels.size()); }
};

}  // namespace wendle
