// Reading a descriptor whose size is not known in advance (a pipe, a FIFO, a
// device) to its end.
#pragma once

#include <cstddef>
#include <string>

namespace wendle {

// Reads until the end of the input, stopping as soon as more than limit bytes
// came, so that a caller can tell an input of exactly limit bytes from a larger
// one (and an endless one such as /dev/zero ends too). A read error raises
// "Unable to read the selected Markdown file."
std::string ReadToEnd(int fd, std::size_t limit);

}  // namespace wendle
