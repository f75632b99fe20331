// The About box: a modal dialog (resource 102) with the product name, the
// version and a link to the maker's website.
#pragma once

#include <windows.h>

#include <string_view>

#include "base/product.h"

namespace wendle {

inline constexpr std::string_view AboutUnavailableMessage = "Unable to open About " WENDLE_PRODUCT_NAME ".";
inline constexpr wchar_t WebsiteUnavailableMessage[] = L"Windows could not open the Wendlesmarch website.";

// Runs the dialog over owner with the resources of instance and returns how
// it ended (IDOK or IDCANCEL). Raises AboutUnavailableMessage when the dialog
// cannot be created.
INT_PTR ShowAboutBox(HINSTANCE instance, HWND owner);

INT_PTR CALLBACK AboutDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

}  // namespace wendle
