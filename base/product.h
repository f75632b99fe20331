// The product's name and the failure text that every window of it shows for
// an error without a message of its own. Included by C++ code and by the
// resource scripts alike.
#pragma once

#define WENDLE_PRODUCT_NAME "Wendlesmarch Markdown"
#define WENDLE_GENERIC_FAILURE "The operation could not be completed."

#ifndef RC_INVOKED
#include <string_view>

namespace wendle {

inline constexpr std::u16string_view ProductName = u"" WENDLE_PRODUCT_NAME;
// The title of the main window and of every message box.
inline constexpr wchar_t ProductTitle[] = L"" WENDLE_PRODUCT_NAME;

inline constexpr char GenericFailureMessage[] = WENDLE_GENERIC_FAILURE;
inline constexpr wchar_t GenericFailureText[] = L"" WENDLE_GENERIC_FAILURE;

}  // namespace wendle
#endif
