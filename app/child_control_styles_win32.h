// The window styles of the main window's four children.
#pragma once

#include <windows.h>
#include <richedit.h>

namespace wendle {

inline constexpr DWORD ReadingViewStyle =
    WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_NOHIDESEL | ES_READONLY;
inline constexpr DWORD EditorStyle = WS_CHILD | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_NOHIDESEL | ES_WANTRETURN;
inline constexpr DWORD HeaderButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;

}  // namespace wendle
