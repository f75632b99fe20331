// The state of one viewer window and the operations on it. The window
// procedure drives them; tests reach them through ViewerOf.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "text/unique_handle_win32.h"
#include "viewer/page_bitmap.h"
#include "viewer/pdf_source.h"
#include "viewer/render_queue.h"
#include "viewer/viewer_navigation.h"

namespace wendle {

inline constexpr UINT RenderReadyMessage = WM_APP + 17;
inline constexpr UINT_PTR ResizeTimer = 1;
inline constexpr char16_t OpeningStatus[] = u"Opening PDF\u2026";
inline constexpr char16_t LoadingStatus[] = u"Loading page\u2026";

// Toolbar control ids, in creation order.
namespace viewer_control {
inline constexpr int Previous = 201;
inline constexpr int PageLabel = 202;
inline constexpr int Next = 203;
inline constexpr int ZoomOut = 204;
inline constexpr int ZoomLabel = 205;
inline constexpr int ZoomIn = 206;
inline constexpr int FitPage = 207;
}  // namespace viewer_control

struct PdfViewerWindow {
    PdfViewerWindow() = default;
    PdfViewerWindow(const PdfViewerWindow&) = delete;
    PdfViewerWindow& operator=(const PdfViewerWindow&) = delete;
    ~PdfViewerWindow();  // tells the worker the window is gone

    HWND window = nullptr;
    std::array<HWND, 7> controls{};
    UniqueFont font;
    std::shared_ptr<RenderQueue> queue;
    PageBitmap bitmap;
    std::u16string status = OpeningStatus;
    bool destroyWithWindow = false;
    std::uint32_t page = 0;
    std::uint32_t pageCount = 0;
    std::uint32_t dpi = 96;
    std::int32_t zoom = 0;
    std::int32_t scrollX = 0;
    std::int32_t scrollY = 0;
    std::int32_t wheelRemainder = 0;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void ShowError(std::string_view utf8Message) noexcept;
    std::int32_t Scale(std::int32_t length) const noexcept;
    HWND Control(int id) const noexcept { return controls[static_cast<std::size_t>(id - viewer_control::Previous)]; }
};

// Opens a viewer like OpenPdfViewer but on the given rasteriser; returns the
// new window.
HWND OpenPdfViewerWith(HINSTANCE instance, HWND owner, const std::u16string& path, PdfOpener open);

// The viewer of a viewer window; null for any other window.
PdfViewerWindow* ViewerOf(HWND window) noexcept;

void LayoutViewer(PdfViewerWindow& viewer);
void PaintViewer(PdfViewerWindow& viewer);
void ApplyResult(PdfViewerWindow& viewer);
void RequestRender(PdfViewerWindow& viewer);
void GoToPage(PdfViewerWindow& viewer, std::uint32_t index);
void StepZoom(PdfViewerWindow& viewer, ZoomDirection direction);
void FitPage(PdfViewerWindow& viewer);
bool HandleViewerKey(PdfViewerWindow& viewer, WPARAM key);
void ScrollTo(PdfViewerWindow& viewer, int bar, std::int32_t value);
void UpdateScrollBars(PdfViewerWindow& viewer);

}  // namespace wendle
