// What a WM_COMMAND to the main window means: an edit in the editor, a
// command to run, or a control notification nobody asked for.
#pragma once

#include <cstdint>

namespace wendle {

inline constexpr std::uint16_t EditChangeCode = 0x0300;  // EN_CHANGE
inline constexpr std::uint16_t ButtonClickedCode = 0;    // BN_CLICKED, also a menu item
inline constexpr std::uint16_t AcceleratorCode = 1;

enum class CommandRoute { ChangeTracking, Execute, Ignore };

// fromControl: lParam names a child window; fromEditor: that window is the
// editor. Menu items (code 0) and accelerators (code 1) come without one.
constexpr CommandRoute RouteCommand(bool fromControl, bool fromEditor, std::uint16_t code) noexcept {
    if (fromControl && fromEditor && code == EditChangeCode) return CommandRoute::ChangeTracking;
    if (fromControl && code != ButtonClickedCode) return CommandRoute::Ignore;
    return CommandRoute::Execute;
}

}  // namespace wendle
