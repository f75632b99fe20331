// F6 moves the keyboard focus Open button -> Export button -> document ->
// Open button; from anywhere else it goes to the Open button.
#pragma once

namespace wendle {

enum class FocusStop { OpenButton, ExportButton, Document, Elsewhere };

constexpr FocusStop NextFocusStop(FocusStop current) noexcept {
    switch (current) {
        case FocusStop::OpenButton:
            return FocusStop::ExportButton;
        case FocusStop::ExportButton:
            return FocusStop::Document;
        default:
            return FocusStop::OpenButton;
    }
}

}  // namespace wendle
