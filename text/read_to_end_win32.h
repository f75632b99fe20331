// Reading a handle to its end, whatever size it reports: a pipe or a device
// reports none, and a file may report less than it holds.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace wendle {

// Reads until the end of the input (a read of no bytes, or the writing end
// of a pipe closed), stopping as soon as more than limit bytes came, so that
// a caller can tell an input of exactly limit bytes from a larger one.
// expected, the size the input reports, only sizes the first read. A read
// error raises "Unable to read the selected Markdown file."
std::string ReadHandleToEnd(HANDLE handle, std::size_t limit, std::size_t expected = 0);

}  // namespace wendle
