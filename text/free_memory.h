// Handing freed memory back to the system. An allocator keeps what a
// program frees for its next requests, so a large export whose layout has
// come and gone would otherwise go on holding the layout's peak while it
// assembles the file.
#pragma once

namespace wendle {

// Returns the whole free pages that the allocator keeps to the system; it
// may take a few milliseconds on a large heap, so callers use it after
// freeing much, not after every block.
void ReturnFreeMemory() noexcept;

}  // namespace wendle
