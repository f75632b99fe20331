// Opening a viewer window, its window class and the main loop's hook.
#include "viewer/pdf_viewer_win32.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/window_title.h"
#include "text/errors.h"
#include "text/wide_text_win32.h"
#include "text/window_procedure_win32.h"
#include "viewer/pdf_viewer_window_win32.h"
#include "viewer/render_worker.h"
#include "viewer/viewer_layout.h"

namespace wendle {
namespace {

constexpr wchar_t ViewerClassName[] = L"WendlesmarchMarkdown.PdfViewer";
constexpr int ProductIcon = 101;

// Set once the class is registered; the message-loop hook compares windows
// against it.
ATOM viewerClass = 0;

LRESULT CALLBACK ViewerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    PdfViewerWindow* const dying = message == WM_NCDESTROY ? ViewerOf(window) : nullptr;
    const LRESULT result = WindowProcedure<PdfViewerWindow>(window, message, wParam, lParam);
    // The object goes with the window once opening has handed it over.
    if (dying != nullptr && dying->destroyWithWindow) delete dying;
    return result;
}

void RegisterViewerClass(HINSTANCE instance) {
    if (viewerClass != 0) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = ViewerProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(ProductIcon));
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = ViewerClassName;
    viewerClass = RegisterClassExW(&windowClass);
    if (viewerClass == 0) throw std::runtime_error("Could not register the PDF viewer window.");
}

std::u16string AbsolutePath(const std::u16string& path) {
    const DWORD needed = GetFullPathNameW(WideText(path), 0, nullptr, nullptr);
    if (needed == 0) ThrowLastSystemError("Could not find the PDF file");
    std::u16string full(needed, u'\0');
    const DWORD written = GetFullPathNameW(WideText(path), needed, WideBuffer(full), nullptr);
    if (written == 0 || written >= needed) ThrowLastSystemError("Could not find the PDF file");
    full.resize(written);
    return full;
}

// Posts the ready message to the window; called under the queue's lock.
void PostReady(HWND window) noexcept { PostMessageW(window, RenderReadyMessage, 0, 0); }

}  // namespace

PdfViewerWindow* ViewerOf(HWND window) noexcept {
    if (viewerClass == 0 || window == nullptr) return nullptr;
    if (GetClassLongPtrW(window, GCW_ATOM) != viewerClass) return nullptr;
    return reinterpret_cast<PdfViewerWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

HWND OpenPdfViewerWith(HINSTANCE instance, HWND owner, const std::u16string& path, PdfOpener open) {
    RegisterViewerClass(instance);
    const std::u16string title = TitleWithProduct(PathLastComponent(path));
    auto viewer = std::make_unique<PdfViewerWindow>();
    const HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, ViewerClassName, WideText(title),
                                        WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL,
                                        CW_USEDEFAULT, CW_USEDEFAULT, ViewerStartSize.width, ViewerStartSize.height,
                                        owner, nullptr, instance, viewer.get());
    if (window == nullptr) throw std::runtime_error("Could not open the PDF viewer window.");
    // Shown before the queue exists: the WM_SIZE of the first showing then
    // starts no resize timer, and the first page is rendered once, not twice.
    ShowWindow(window, SW_SHOWNORMAL);
    try {
        viewer->queue = std::make_shared<RenderQueue>([window] { PostReady(window); });
        // Asked before the worker exists, so it finds the request once the
        // document has loaded.
        RequestRender(*viewer);
        StartRenderWorker(viewer->queue, AbsolutePath(path), std::move(open));
    } catch (...) {
        DestroyWindow(window);  // the object is still ours and goes with viewer
        throw;
    }
    viewer->destroyWithWindow = true;
    viewer.release();
    SetFocus(window);
    return window;
}

void OpenPdfViewer(HINSTANCE instance, HWND owner, const std::u16string& path) {
    OpenPdfViewerWith(instance, owner, path, OpenPlatformPdf);
}

bool PreTranslateViewerMessage(MSG& message) {
    if (viewerClass == 0 || message.hwnd == nullptr) return false;
    const HWND root = GetAncestor(message.hwnd, GA_ROOT);
    if (root == nullptr || GetClassLongPtrW(root, GCW_ATOM) != viewerClass) return false;
    if (message.message == WM_KEYDOWN) {
        if (PdfViewerWindow* viewer = ViewerOf(root)) {
            try {
                if (HandleViewerKey(*viewer, message.wParam)) return true;
            } catch (...) {
                viewer->ShowError(GenericFailureMessage);
                return true;
            }
        }
    }
    if (!IsDialogMessageW(root, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}

}  // namespace wendle
