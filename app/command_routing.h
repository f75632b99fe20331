// What a WM_COMMAND to the main window means: an edit in the editor, a
// command to run, or a control notification nobody asked for.
#pragma once

#include <cstdint>

namespace wendle {

inline constexpr std::uint16_t EditChangeCode = 0x0300;  // EN_CHANGE
inline constexpr std::uint16_t ButtonClickedCode = 0;    // BN_CLICKED, also a menu item
inline constexpr std::uint16_t AcceleratorCode = 1;

enum class CommandRoute { ChangeTracking, Execute, Ignore };

// The window lParam names: none for menu items (code 0) and accelerators
// (code 1), else the editor or another child control.
enum class CommandSender : std::uint8_t { NoControl, Editor, OtherControl };

constexpr CommandRoute RouteCommand(CommandSender sender, std::uint16_t code) noexcept {
    if (sender == CommandSender::Editor && code == EditChangeCode) return CommandRoute::ChangeTracking;
    if (sender != CommandSender::NoControl && code != ButtonClickedCode) return CommandRoute::Ignore;
    return CommandRoute::Execute;
}

}  // namespace wendle
