// Reading a Markdown file's bytes: one read of the whole file, at most
// MaxDocumentBytes. Raises the load messages for open, size and read failures.
#pragma once

#include <string>

#include "base/product.h"

namespace wendle {

std::string ReadDocumentFile(const std::u16string& path);

inline constexpr const char* OpenFailedMessage = "Unable to open the selected Markdown file.";
inline constexpr const char* TooLargeMessage = WENDLE_PRODUCT_NAME " opens files up to 16 MiB.";
inline constexpr const char* ReadFailedMessage = "Unable to read the selected Markdown file.";

}  // namespace wendle
