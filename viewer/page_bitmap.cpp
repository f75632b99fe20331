/*
 * Backs a pixel buffer with ordinary heap memory, released by the matching array delete.
 */
#include "viewer/page_bitmap.h"

#include <memory>

namespace wendle {

PixelBuffer PixelBuffer::Allocate(std::size_t size) {
    auto bytes = std::make_unique<std::uint8_t[]>(size);
    // Read before release(), which empties the pointer.
    std::uint8_t* data = bytes.get();
    return PixelBuffer(data, size, bytes.release(),
                       [](void* owner) noexcept { delete[] static_cast<std::uint8_t*>(owner); });
}

}  // namespace wendle
