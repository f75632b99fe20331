// The viewer window's messages: results from the worker, the toolbar, keys,
// the wheel, the scroll bars, resizing and DPI changes.
#include <windows.h>

#include <exception>

#include "base/product.h"
#include "text/wide_text_win32.h"
#include "viewer/pdf_viewer_window_win32.h"
#include "viewer/viewer_layout.h"
#include "viewer/viewer_navigation.h"

namespace wendle {
namespace {

// The one text ShowError displays, whatever description it is given.
constexpr wchar_t ViewerFailure[] = L"The PDF viewer could not finish this operation.";

struct ControlSpec {
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;
};

constexpr DWORD ButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD LabelStyle = WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE;

// The order is binding: entry i becomes controls[i], gets the id Previous + i and is placed at
// position i of ToolbarPositions. Moving an entry means changing the ids and the layout too.
constexpr ControlSpec ToolbarControls[] = {
    {L"BUTTON", L"Previous", ButtonStyle}, {L"STATIC", L"Opening PDF\u2026", LabelStyle},
    {L"BUTTON", L"Next", ButtonStyle},     {L"BUTTON", L"Zoom out", ButtonStyle},
    {L"STATIC", L"", LabelStyle},          {L"BUTTON", L"Zoom in", ButtonStyle},
    {L"BUTTON", L"Fit page", ButtonStyle},
};

SIZE ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

// No background erase is asked for, because PaintViewer fills every pixel itself.
void Invalidate(const PdfViewerWindow& viewer) { InvalidateRect(viewer.window, nullptr, FALSE); }

// A page count of 0 alone does not tell a failure from a document that is still being opened; the
// status text does. Once a failure or the no-pages result has arrived, the status is neither empty
// nor OpeningStatus.
bool ShowsDocumentFailure(const PdfViewerWindow& viewer) {
    return viewer.pageCount == 0 && !viewer.status.empty() && viewer.status != OpeningStatus;
}

// Makes the controls with no size, as LayoutViewer places them afterwards. The five buttons start
// disabled and stay so until ApplyResult knows the page count.
void CreateControls(PdfViewerWindow& viewer) {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(viewer.window, GWLP_HINSTANCE));
    for (std::size_t i = 0; i < viewer.controls.size(); ++i) {
        const ControlSpec& spec = ToolbarControls[i];
        // For a child window the menu parameter carries the control id, which comes back in the
        // low word of WM_COMMAND.
        const auto id = static_cast<INT_PTR>(viewer_control::Previous) + static_cast<INT_PTR>(i);
        viewer.controls[i] = CreateWindowExW(0, spec.className, spec.text, spec.style, 0, 0, 0, 0, viewer.window,
                                             reinterpret_cast<HMENU>(id), instance, nullptr);
        // OnCreate catches this and turns it into a failed window creation.
        if (viewer.controls[i] == nullptr) throw std::runtime_error("Could not create the viewer's toolbar.");
    }
    for (int id : {viewer_control::Previous, viewer_control::Next, viewer_control::ZoomOut, viewer_control::ZoomIn,
                   viewer_control::FitPage}) {
        EnableWindow(viewer.Control(id), FALSE);
    }
}

// Used at creation and again after each DPI change. The negative height asks for a character
// height rather than a cell height.
void CreateViewerFont(PdfViewerWindow& viewer) {
    UniqueFont font(CreateFontW(-viewer.Scale(ViewerFontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH,
                                L"Segoe UI"));
    if (!font) return;  // the old font stays
    // WM_SETFONT does not hand over ownership, so the font must live as long as the controls use
    // it. They are switched to the new one before viewer.font lets go of the old.
    for (HWND control : viewer.controls) {
        if (control != nullptr) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    }
    viewer.font = std::move(font);
}

void SetText(HWND control, const std::u16string& text) { SetWindowTextW(control, WideText(text)); }

// Page Up, Page Down and the wheel come through here as well as the buttons, so the first and last
// page are checked again instead of relying on the buttons being disabled.
void OnCommand(PdfViewerWindow& viewer, int id) {
    switch (id) {
        case viewer_control::Previous:
            if (viewer.page > 0) GoToPage(viewer, viewer.page - 1);
            break;
        case viewer_control::Next:
            // Adding in 64 bits keeps the sum from wrapping to 0 at the highest page index.
            if (std::uint64_t{viewer.page} + 1 < viewer.pageCount) GoToPage(viewer, viewer.page + 1);
            break;
        case viewer_control::ZoomOut:
            StepZoom(viewer, ZoomDirection::Out);
            break;
        case viewer_control::ZoomIn:
            StepZoom(viewer, ZoomDirection::In);
            break;
        case viewer_control::FitPage:
            FitPage(viewer);
            break;
        default:
            break;
    }
}

// Turns a scroll-bar request into a target position and leaves limiting it to ScrollTo, so a
// target may lie outside the range here. The horizontal and vertical request codes have the same
// values, so one switch serves both bars.
void OnScrollBar(PdfViewerWindow& viewer, int bar, int request) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    // The thumb position is read from the bar because the scroll message itself carries only 16
    // bits of it.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_TRACKPOS | SIF_POS;
    GetScrollInfo(viewer.window, bar, &info);
    const std::int32_t current = bar == SB_HORZ ? viewer.scrollX : viewer.scrollY;
    const std::int32_t line = viewer.Scale(ScrollLine);
    const auto page = static_cast<std::int32_t>(info.nPage);
    std::int32_t target = current;
    switch (request) {
        case SB_LINEUP: target = current - line; break;  // also SB_LINELEFT
        case SB_LINEDOWN: target = current + line; break;
        case SB_PAGEUP: target = current - page; break;
        case SB_PAGEDOWN: target = current + page; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: target = info.nTrackPos; break;
        case SB_TOP: target = 0; break;
        // nMax is past the last reachable position; ScrollTo brings it back to nMax - page + 1.
        case SB_BOTTOM: target = info.nMax; break;
        default: return;  // SB_ENDSCROLL
    }
    ScrollTo(viewer, bar, target);
}

void OnWheel(PdfViewerWindow& viewer, WPARAM wParam, bool horizontal) {
    const WheelSteps split = SplitWheel(viewer.wheelRemainder, GET_WHEEL_DELTA_WPARAM(wParam));
    // Stored before the early return, so that small deltas from a fine-grained wheel add up to a
    // notch over several messages.
    viewer.wheelRemainder = split.remainder;
    if (split.steps == 0) return;
    const WORD keys = GET_KEYSTATE_WPARAM(wParam);
    const SIZE client = ClientSize(viewer.window);
    // The same sum as the vertical scroll extent: if it fits, there is nothing to scroll and the
    // wheel turns pages. Without a page image this is false, so the wheel cannot run on through
    // pages that are still loading.
    const bool pageFits = viewer.bitmap.byteCount() != 0 &&
                          viewer.bitmap.displayHeight + 2 * viewer.Scale(PageMargin) <=
                              client.cy - viewer.Scale(ToolbarHeight);
    const WheelEffect effect = DecideWheel(split.steps, horizontal, (keys & MK_CONTROL) != 0,
                                           (keys & MK_SHIFT) != 0, pageFits, viewer.dpi);
    switch (effect.action) {
        case WheelAction::ZoomIn: StepZoom(viewer, ZoomDirection::In); break;
        case WheelAction::ZoomOut: StepZoom(viewer, ZoomDirection::Out); break;
        case WheelAction::PreviousPage: OnCommand(viewer, viewer_control::Previous); break;
        case WheelAction::NextPage: OnCommand(viewer, viewer_control::Next); break;
        case WheelAction::ScrollHorizontally: ScrollTo(viewer, SB_HORZ, viewer.scrollX + effect.scrollBy); break;
        case WheelAction::ScrollVertically: ScrollTo(viewer, SB_VERT, viewer.scrollY + effect.scrollBy); break;
    }
}

// The DPI comes first because the font and the layout scale by it; the controls come before the
// font, which is sent to them, and before the layout, which moves them.
LRESULT OnCreate(PdfViewerWindow& viewer) {
    // A failure here stops the window from being made; the caller reports it.
    try {
        viewer.dpi = GetDpiForWindow(viewer.window);
        CreateControls(viewer);
        CreateViewerFont(viewer);
        LayoutViewer(viewer);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

}  // namespace

// Closing the queue is what ends the worker's loop. The detached thread has its own share of the
// queue, so nothing here waits for it.
PdfViewerWindow::~PdfViewerWindow() { CloseQueue(queue); }

// The qualified name is needed: inside the class, plain Scale would find this member and not the
// function.
std::int32_t PdfViewerWindow::Scale(std::int32_t length) const noexcept { return wendle::Scale(length, dpi); }

void PdfViewerWindow::ShowError(std::string_view) noexcept {
    MessageBoxW(window, ViewerFailure, ProductTitle, MB_ICONERROR);
}

LRESULT PdfViewerWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            return OnCreate(*this);
        case WM_SIZE:
            // A minimised window has no useful client area, and before the controls exist there is
            // nothing to place.
            if (wParam == SIZE_MINIMIZED || controls[0] == nullptr) return 0;
            LayoutViewer(*this);
            // Setting a running timer again restarts its 100 ms, so dragging the border asks for
            // one render after a pause and not one per step. Only fit mode needs a new image when
            // the size changes; after a document failure the worker has ended and nothing would
            // answer.
            if (zoom == FitZoom && queue && !ShowsDocumentFailure(*this)) SetTimer(window, ResizeTimer, 100, nullptr);
            return 0;
        case WM_TIMER:
            if (wParam != ResizeTimer) break;
            // Windows timers repeat until killed; this one is to fire once.
            KillTimer(window, ResizeTimer);
            RequestRender(*this);
            return 0;
        case WM_PAINT:
            PaintViewer(*this);
            return 0;
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_ERASEBKGND:
            // Nonzero tells Windows the background is dealt with, which avoids a flash before
            // PaintViewer fills it.
            return 1;
        case WM_GETMINMAXINFO: {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = {Scale(ViewerMinimumSize.width), Scale(ViewerMinimumSize.height)};
            return 0;
        }
        case WM_COMMAND:
            OnCommand(*this, LOWORD(wParam));
            return 0;
        case WM_HSCROLL:
            OnScrollBar(*this, SB_HORZ, LOWORD(wParam));
            return 0;
        case WM_VSCROLL:
            OnScrollBar(*this, SB_VERT, LOWORD(wParam));
            return 0;
        case WM_LBUTTONDOWN:
            // Takes the focus back from a toolbar button when the page area is clicked; Windows
            // does not do this by itself.
            SetFocus(window);
            return 0;
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            OnWheel(*this, wParam, message == WM_MOUSEHWHEEL);
            return 0;
        case WM_DPICHANGED: {
            // Must be set before the rest: the font scales by it, and SetWindowPos sends WM_SIZE
            // before it returns, so that handler already lays out at the new DPI.
            dpi = LOWORD(wParam);
            CreateViewerFont(*this);
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            // A suggested rectangle of the same size sends no WM_SIZE; the
            // toolbar still has to take the new DPI's positions.
            LayoutViewer(*this);
            // In fit mode the WM_SIZE that follows asks for the page.
            if (queue && zoom != FitZoom) RequestRender(*this);
            return 0;
        }
        case RenderReadyMessage:
            if (queue) ApplyResult(*this);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Places the toolbar for the current client size and DPI, then refits the scroll ranges, which
// depend on the same two. The controls must exist already.
void LayoutViewer(PdfViewerWindow& viewer) {
    const SIZE client = ClientSize(viewer.window);
    const auto positions = ToolbarPositions(client.cx, viewer.dpi);
    for (std::size_t i = 0; i < viewer.controls.size(); ++i) {
        const PixelRect& r = positions[i];
        MoveWindow(viewer.controls[i], r.left, r.top, r.width(), r.height(), TRUE);
    }
    UpdateScrollBars(viewer);
    Invalidate(viewer);
}

// Takes over the worker's result: page count, image and message first, then the labels, buttons
// and scroll bars that are worked out from them. The page and zoom shown are the viewer's own
// current ones.
void ApplyResult(PdfViewerWindow& viewer) {
    std::optional<RenderResult> result = TakeResult(*viewer.queue);
    // Nothing may be waiting any more, for instance when an earlier message already took the
    // result; what is on screen then stays.
    if (!result) return;
    viewer.pageCount = result->pageCount;
    viewer.bitmap = std::move(result->bitmap);
    viewer.status = std::move(result->message);

    SetText(viewer.Control(viewer_control::PageLabel), PageLabel(viewer.page, viewer.pageCount));
    SetText(viewer.Control(viewer_control::ZoomLabel), ZoomLabel(viewer.zoom, viewer.pageCount));
    const ToolbarEnabling states = ButtonStates(viewer.page, viewer.pageCount, viewer.zoom);
    // Read before the buttons change, so that the check below still knows which control had the
    // focus.
    const HWND focus = GetFocus();
    EnableWindow(viewer.Control(viewer_control::Previous), states.previous);
    EnableWindow(viewer.Control(viewer_control::Next), states.next);
    EnableWindow(viewer.Control(viewer_control::ZoomIn), states.zoomIn);
    EnableWindow(viewer.Control(viewer_control::ZoomOut), states.zoomOut);
    EnableWindow(viewer.Control(viewer_control::FitPage), states.fitPage);
    // A disabled button loses the focus, and with no focus the keys would
    // reach the viewer no more (Next clicked up to the last page): the
    // window takes it.
    if (focus != nullptr && IsChild(viewer.window, focus) && !IsWindowEnabled(focus)) SetFocus(viewer.window);
    // Comes after the new bitmap is in place, because its displayed size sets the ranges and may
    // pull the scroll position back.
    UpdateScrollBars(viewer);
    Invalidate(viewer);
}

// Collects the viewer's current page, zoom, DPI and free area into one request. Callers must
// therefore update those fields first.
void RequestRender(PdfViewerWindow& viewer) {
    if (!viewer.queue) return;
    const SIZE client = ClientSize(viewer.window);
    const PageArea area = AvailablePageArea(client.cx, client.cy, viewer.dpi);
    RenderRequest request;
    request.page = viewer.page;
    request.width = area.width;
    request.height = area.height;
    request.dpi = viewer.dpi;
    request.zoom = viewer.zoom;
    RequestRender(*viewer.queue, request);
}

// Dropping the old image makes PaintViewer show the loading text until ApplyResult brings the new
// page. Asking for the current page does nothing, so its image and scroll position stay.
void GoToPage(PdfViewerWindow& viewer, std::uint32_t index) {
    if (index >= viewer.pageCount || index == viewer.page) return;
    viewer.page = index;
    viewer.bitmap = PageBitmap{};
    viewer.scrollX = 0;
    viewer.scrollY = 0;
    viewer.status = LoadingStatus;
    RequestRender(viewer);
    Invalidate(viewer);
}

// In fit mode the step starts from the percentage of the image on show. That image stays up until
// the new one arrives, and the zoom label also changes only then.
void StepZoom(PdfViewerWindow& viewer, ZoomDirection direction) {
    const auto value = SteppedZoom(viewer.zoom, viewer.bitmap.zoomPercent, viewer.pageCount, direction);
    if (!value) return;
    // The scroll position stays; the next page image limits it.
    viewer.zoom = *value;
    RequestRender(viewer);
}

void FitPage(PdfViewerWindow& viewer) {
    if (viewer.pageCount == 0 || viewer.zoom == FitZoom) return;
    viewer.zoom = FitZoom;
    viewer.scrollX = 0;
    viewer.scrollY = 0;
    RequestRender(viewer);
}

// True means the key belongs to the viewer, even if it changed nothing, such as Page Up on the
// first page. With Ctrl held only the zoom keys count, so Ctrl with an arrow key does not scroll.
bool HandleViewerKey(PdfViewerWindow& viewer, WPARAM key) {
    // A negative result means the high bit is set, that is, the key is down.
    if (GetKeyState(VK_CONTROL) < 0) {
        switch (key) {
            case '0':
            case VK_NUMPAD0: FitPage(viewer); return true;
            case VK_OEM_PLUS:
            case VK_ADD: StepZoom(viewer, ZoomDirection::In); return true;
            case VK_OEM_MINUS:
            case VK_SUBTRACT: StepZoom(viewer, ZoomDirection::Out); return true;
            default: return false;
        }
    }
    const std::int32_t line = viewer.Scale(ScrollLine);
    switch (key) {
        // Posted, not carried out here, so the window is destroyed only after this function has
        // returned.
        case VK_ESCAPE: PostMessageW(viewer.window, WM_CLOSE, 0, 0); return true;
        case VK_PRIOR: OnCommand(viewer, viewer_control::Previous); return true;
        case VK_NEXT: OnCommand(viewer, viewer_control::Next); return true;
        case VK_HOME: GoToPage(viewer, 0); return true;
        case VK_END:
            // With no pages, subtracting 1 would wrap to the highest unsigned value.
            if (viewer.pageCount > 0) GoToPage(viewer, viewer.pageCount - 1);
            return true;
        case VK_LEFT: ScrollTo(viewer, SB_HORZ, viewer.scrollX - line); return true;
        case VK_RIGHT: ScrollTo(viewer, SB_HORZ, viewer.scrollX + line); return true;
        case VK_UP: ScrollTo(viewer, SB_VERT, viewer.scrollY - line); return true;
        case VK_DOWN: ScrollTo(viewer, SB_VERT, viewer.scrollY + line); return true;
        default: return false;
    }
}

// Any value may be passed in. It is limited by the range and page size that UpdateScrollBars last
// gave the bar: with maximum 999 and page 600, a value of 700 becomes 400 and -38 becomes 0.
void ScrollTo(PdfViewerWindow& viewer, int bar, std::int32_t value) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(viewer.window, bar, &info);
    const std::int32_t limited = LimitScroll(value, info.nMax, static_cast<std::int32_t>(info.nPage));
    std::int32_t& position = bar == SB_HORZ ? viewer.scrollX : viewer.scrollY;
    // At either end nothing moves, so the repaint is saved.
    if (limited == position) return;
    position = limited;
    SetScrollPos(viewer.window, bar, limited, TRUE);
    Invalidate(viewer);
}

// Works out both bars from the displayed image and the client area. At 96 DPI a page 968 pixels
// high has an extent of 968 + 32 = 1000; a client height of 652 leaves a view of 600, so the
// maximum is 999 and the position at most 400.
void UpdateScrollBars(PdfViewerWindow& viewer) {
    const SIZE client = ClientSize(viewer.window);
    const bool hasPage = viewer.bitmap.byteCount() != 0;
    const ScrollBarSetting horizontal =
        ScrollBarFor(ScrollExtent(viewer.bitmap.displayWidth, hasPage, viewer.dpi), client.cx, viewer.scrollX);
    const ScrollBarSetting vertical =
        ScrollBarFor(ScrollExtent(viewer.bitmap.displayHeight, hasPage, viewer.dpi),
                     client.cy - viewer.Scale(ToolbarHeight), viewer.scrollY);
    // The limited positions are stored back, so that PaintViewer draws the page where the bars say
    // it is.
    viewer.scrollX = horizontal.position;
    viewer.scrollY = vertical.position;
    for (const auto& [bar, setting] : {std::pair{SB_HORZ, horizontal}, std::pair{SB_VERT, vertical}}) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        // SIF_DISABLENOSCROLL greys out a bar with nothing to scroll instead of hiding it. Hiding
        // would change the client size and so send WM_SIZE, which leads through LayoutViewer back
        // to this function.
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        info.nMin = 0;
        info.nMax = setting.maximum;
        info.nPage = static_cast<UINT>(setting.page);
        info.nPos = setting.position;
        SetScrollInfo(viewer.window, bar, &info, TRUE);
    }
}

}  // namespace wendle
