// Reading a descriptor to its end, whatever size it reports: a pipe, a FIFO
// or a device reports none, and a file of the kernel's (/proc/version)
// reports 0 but holds text.
#pragma once

#include <cstddef>
#include <string>

namespace wendle {

// Reads until the end of the input, stopping as soon as more than limit bytes
// came, so that a caller can tell an input of exactly limit bytes from a larger
// one (and an endless one such as /dev/zero ends too). expected, the size the
// input reports, only sizes the first read: a file of that size is read with
// one call and a second that finds its end. A read error raises
// "Unable to read the selected Markdown file."
std::string ReadToEnd(int fd, std::size_t limit, std::size_t expected = 0);

}  // namespace wendle
