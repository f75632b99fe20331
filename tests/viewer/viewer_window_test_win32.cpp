// The viewer window in this process, on pages made by the test (known sizes
// and colours), checked through its controls, its state and its painting
// as it is on the screen. Screenshots go to the build folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tests/app/window_capture_win32.h"
#include "tests/support/test_files.h"
#include "tests/viewer/fake_pdf.h"
#include "tests/viewer/ready_recorder.h"
#include "viewer/pdf_viewer_win32.h"
#include "viewer/pdf_viewer_window_win32.h"
#include "viewer/render_page.h"
#include "viewer/viewer_layout.h"

namespace wendle {
namespace {

using testing::FakeOpener;
using testing::FakePdfState;
using testing::LetterLandscape;
using testing::LetterPortrait;

constexpr std::uint32_t Red = 0xFFE02020;    // as BGRA bytes: 20 20 E0 FF
constexpr std::uint32_t Green = 0xFF20A040;
constexpr std::uint32_t Blue = 0xFF3050D0;
// Without an alpha byte, as captured pixels are compared; the page colours above carry alpha and
// go through Rgb first.
constexpr std::uint32_t WorkArea = 0xE5EAF1;

std::uint32_t Rgb(std::uint32_t argb) { return argb & 0xFFFFFF; }
std::uint32_t SystemRgb(int index) {
    // A COLORREF keeps red in its lowest byte, so the channels are put back in 0xRRGGBB order to
    // match captured pixels.
    const COLORREF c = GetSysColor(index);
    return (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

// Runs the messages of this thread as the main loop does, until done() or five seconds.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // The viewer sees each message first, and one it consumes must not be dispatched as
            // well, or a key could act twice.
            if (!PreTranslateViewerMessage(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        // Tested after the queue has been drained, so the condition sees the effect of every
        // message handled in this round.
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A last look, for a condition that became true during the final sleep.
    return done();
}
// The condition never holds, so the full time passes. Tests use this to give an unwanted render or
// timer the chance to show itself.
void Pump(int milliseconds) { PumpUntil([] { return false; }, milliseconds); }

std::wstring Text(HWND control) {
    wchar_t buffer[512] = {};
    GetWindowTextW(control, buffer, 512);
    return buffer;
}

void SaveScreenshot(const testing::Capture& capture, const wchar_t* name) {
    // Without the build folder in the environment no picture is written, and the test's checks are
    // unaffected.
    const std::string build = testing::Environment("WENDLE_BUILD_DIR");
    if (build.empty()) return;
    // Wine maps drive Z: to the root of the host's file system, so /build becomes
    // Z:\build\screenshots. Each byte is widened by itself, which suits ASCII paths.
    std::wstring folder = L"Z:";
    for (char c : build) folder += static_cast<wchar_t>(c == '/' ? '\\' : c);
    folder += L"\\screenshots";
    // The result is ignored because the call also fails when the folder is already there. It
    // creates one level, so the build folder itself must exist.
    CreateDirectoryW(folder.c_str(), nullptr);
    testing::WritePng(folder + L"\\" + name, capture);
}

// Real input through the system's queue, as a person's keys and clicks arrive.
void Press(WORD key, bool control = false) {
    // Room for the longest sequence: Control down, key down, key up, Control up. Control has to
    // enclose the key to count as held.
    INPUT inputs[4] = {};
    int n = 0;
    auto add = [&](WORD vk, DWORD flags) {
        inputs[n].type = INPUT_KEYBOARD;
        inputs[n].ki.wVk = vk;
        inputs[n].ki.dwFlags = flags;
        ++n;
    };
    if (control) add(VK_CONTROL, 0);
    add(key, 0);
    add(key, KEYEVENTF_KEYUP);
    if (control) add(VK_CONTROL, KEYEVENTF_KEYUP);
    // This merely queues the input. Nothing has happened when Press returns, so callers pump until
    // the effect appears, and the viewer needs the keyboard focus beforehand.
    SendInput(static_cast<UINT>(n), inputs, sizeof(INPUT));
}

void ClickOn(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    // The button events carry no position and act where the cursor is, so the cursor moves to the
    // control's centre in screen coordinates first.
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

// Gives each test a hidden owner window and a fake PDF whose state it can set and watch. Open
// starts the real viewer on that fake; its worker delivers results through this thread's messages,
// so a test must pump before expecting a bitmap.
class ViewerWindow : public ::testing::Test {
protected:
    ~ViewerWindow() override {
        // Closing the owner closes every viewer it owns.
        if (owner != nullptr) DestroyWindow(owner);
        // Messages left over from closing are handled here, while the fixture's members still
        // exist.
        Pump(50);
    }

    // Fills the fake before the opener receives it, as the worker may read the pages at once. A
    // second call makes window and viewer refer to the newer viewer while the earlier one stays
    // open.
    void Open(std::vector<testing::FakePage> pages) {
        state->pages = std::move(pages);
        window = OpenPdfViewerWith(GetModuleHandleW(nullptr), owner, u"C:\\papers\\report.pdf", FakeOpener(state));
        viewer = ViewerOf(window);
        ASSERT_NE(viewer, nullptr);
        // Input from SendInput goes to the foreground window, so the key tests depend on this.
        SetForegroundWindow(window);
    }

    // Waits for the worker's next result to be shown.
    bool WaitForPage() {
        // A page turn empties the bitmap at once, so a non-empty one belongs to the new page.
        // After a zoom step the tests wait for the bitmap's zoomPercent instead.
        return PumpUntil([&] { return viewer->bitmap.byteCount() != 0 && !viewer->queue->resultPending; });
    }

    // Paints at once, then lets remaining messages run before capturing. The picture covers the
    // client area, so its coordinates are the same as those of Client and Origin.
    testing::Capture Screen() {
        UpdateWindow(window);
        Pump(100);
        return testing::CaptureClientArea(window);
    }

    SIZE Client() const {
        RECT r{};
        GetClientRect(window, &r);
        return {r.right, r.bottom};
    }

    // Where the page's top left corner should be now, from the layout function and the viewer's
    // live state. Ask again after scrolling, resizing or a new bitmap.
    PixelPoint Origin() const {
        const SIZE c = Client();
        return PageOrigin(c.cx, c.cy, viewer->bitmap.displayWidth, viewer->bitmap.displayHeight, viewer->scrollX,
                          viewer->scrollY, viewer->dpi);
    }

    bool Enabled(int id) const { return IsWindowEnabled(viewer->Control(id)) != FALSE; }

    // Never shown; it serves as owner, since Windows destroys owned windows together with their
    // owner.
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    // Shared with the opener, so a worker that is still finishing can use it after the test has
    // let go of it.
    std::shared_ptr<FakePdfState> state = std::make_shared<FakePdfState>();
    HWND window = nullptr;
    PdfViewerWindow* viewer = nullptr;
};

TEST_F(ViewerWindow, OpensFittedWithItsToolbarAndPaintsThePage) {
    Open({{LetterPortrait, Red}, {LetterLandscape, Green}, {LetterPortrait, Blue}});
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    EXPECT_STREQ(className, L"WendlesmarchMarkdown.PdfViewer");
    EXPECT_EQ(Text(window), L"report.pdf \u2014 Wendlesmarch Markdown");
    EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
    ASSERT_TRUE(WaitForPage());
    // Leaves time for a second render, such as one from the resize that showing the window causes,
    // before the count is checked.
    Pump(300);
    EXPECT_EQ(state->rendersStarted, 1) << "opening renders the first page once";

    EXPECT_EQ(Text(viewer->Control(viewer_control::PageLabel)), L"Page 1 of 3");
    EXPECT_EQ(Text(viewer->Control(viewer_control::ZoomLabel)), L"Fit page");
    EXPECT_EQ(Text(viewer->Control(viewer_control::Previous)), L"Previous");
    EXPECT_FALSE(Enabled(viewer_control::Previous));
    EXPECT_TRUE(Enabled(viewer_control::Next));
    EXPECT_TRUE(Enabled(viewer_control::ZoomOut));
    EXPECT_TRUE(Enabled(viewer_control::ZoomIn));
    EXPECT_TRUE(Enabled(viewer_control::FitPage));

    // The toolbar where the layout puts it, and the page fitted into the work area.
    const SIZE client = Client();
    const auto positions = ToolbarPositions(client.cx, 96);
    for (std::size_t i = 0; i < 7; ++i) {
        RECT r{};
        GetWindowRect(viewer->controls[i], &r);
        // From screen to client coordinates, treating the rectangle as two points, because
        // ToolbarPositions answers in client coordinates.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, positions[i].left) << i;
        EXPECT_EQ(r.right - r.left, positions[i].width()) << i;
    }
    // Follows the layout's own route to the fitted size, so the expectation holds for whatever
    // client size the system grants.
    const PageArea area = AvailablePageArea(client.cx, client.cy, 96);
    RenderRequest fit;
    fit.width = area.width;
    fit.height = area.height;
    const RenderSizes expected = ComputeRenderSizes(LetterPortrait, fit);
    EXPECT_EQ(viewer->bitmap.displayHeight, expected.displayHeight);
    EXPECT_EQ(viewer->bitmap.displayWidth, expected.displayWidth);

    const testing::Capture shot = Screen();
    SaveScreenshot(shot, L"viewer-fit-page-1.png");
    ASSERT_GT(shot.width, 0);
    const PixelPoint o = Origin();
    EXPECT_EQ(shot.At(o.x + viewer->bitmap.displayWidth / 2, o.y + viewer->bitmap.displayHeight / 2), Rgb(Red));
    EXPECT_EQ(shot.At(o.x + 3, o.y + 3), Rgb(Red));
    // One pixel left of the page, where the frame is drawn around the bitmap and not over it.
    EXPECT_EQ(shot.At(o.x - 1, o.y + 40), SystemRgb(COLOR_BTNSHADOW)) << "the page frame";
    // Row 60 is below the 52-pixel toolbar and column 5 is inside the 16-pixel margin.
    EXPECT_EQ(shot.At(5, 60), WorkArea);
    EXPECT_EQ(shot.At(client.cx - 5, client.cy - 5), WorkArea);
    EXPECT_EQ(shot.At(5, 5), SystemRgb(COLOR_BTNFACE)) << "the toolbar band";
}

TEST_F(ViewerWindow, PagesTurnByButtonsKeysAndRealInput) {
    Open({{LetterPortrait, Red}, {LetterLandscape, Green}, {LetterPortrait, Blue}});
    ASSERT_TRUE(WaitForPage());

    ClickOn(viewer->Control(viewer_control::Next));  // a real click on Next
    // The page number changes as soon as the click is handled, the bitmap when the worker's result
    // arrives, so both are awaited.
    ASSERT_TRUE(PumpUntil([&] { return viewer->page == 1 && viewer->bitmap.byteCount() != 0; }));
    EXPECT_EQ(Text(viewer->Control(viewer_control::PageLabel)), L"Page 2 of 3");
    EXPECT_TRUE(Enabled(viewer_control::Previous));
    const testing::Capture landscape = Screen();
    SaveScreenshot(landscape, L"viewer-page-2-landscape.png");
    const PixelPoint o = Origin();
    EXPECT_EQ(landscape.At(o.x + viewer->bitmap.displayWidth / 2, o.y + viewer->bitmap.displayHeight / 2),
              Rgb(Green));
    EXPECT_GT(viewer->bitmap.displayWidth, viewer->bitmap.displayHeight);

    // The click may have left the focus on the button; the key should reach the viewer window
    // itself.
    SetFocus(window);
    Press(VK_NEXT);  // Page Down through the system's input queue
    ASSERT_TRUE(PumpUntil([&] { return viewer->page == 2 && viewer->bitmap.byteCount() != 0; }));
    EXPECT_EQ(Text(viewer->Control(viewer_control::PageLabel)), L"Page 3 of 3");
    EXPECT_FALSE(Enabled(viewer_control::Next));

    // Handled keys that change nothing still count as handled.
    EXPECT_TRUE(HandleViewerKey(*viewer, VK_NEXT));
    EXPECT_EQ(viewer->page, 2u);
    // No messages run between these calls, so no result can arrive. The checks see the state right
    // after the turn: new page number, loading text, empty bitmap.
    EXPECT_TRUE(HandleViewerKey(*viewer, VK_HOME));
    EXPECT_EQ(viewer->page, 0u);
    EXPECT_EQ(viewer->status, u"Loading page\u2026");
    EXPECT_EQ(viewer->bitmap.byteCount(), 0u);
    EXPECT_TRUE(HandleViewerKey(*viewer, VK_END));
    EXPECT_EQ(viewer->page, 2u);
    EXPECT_FALSE(HandleViewerKey(*viewer, 'Q'));
    ASSERT_TRUE(WaitForPage());
    // The labels describe the last result, here page 3.
    EXPECT_EQ(Text(viewer->Control(viewer_control::PageLabel)), L"Page 3 of 3");
}

TEST_F(ViewerWindow, ZoomStepsFromTheFitAndFitPageReturns) {
    Open({{LetterPortrait, Red}});
    ASSERT_TRUE(WaitForPage());
    const std::int32_t fitted = viewer->bitmap.zoomPercent;
    EXPECT_FALSE(Enabled(viewer_control::Next));

    // The low word is the control's id and the high word 0 is BN_CLICKED, so this equals a click
    // on the button.
    SendMessageW(window, WM_COMMAND, viewer_control::ZoomIn, 0);
    // The cast cuts off the fraction, so adding one half rounds to the nearest: a fit of 73 gives
    // 91.75, so 91.
    const auto stepped = static_cast<std::int32_t>(fitted * 1.25 + 0.5);
    EXPECT_EQ(viewer->zoom, stepped);
    ASSERT_TRUE(PumpUntil([&] { return viewer->bitmap.zoomPercent == stepped; }));
    EXPECT_EQ(Text(viewer->Control(viewer_control::ZoomLabel)), std::to_wstring(stepped) + L"%");

    Press(VK_OEM_PLUS, true);  // Ctrl+plus from the keyboard
    ASSERT_TRUE(PumpUntil([&] { return viewer->zoom == static_cast<std::int32_t>(stepped * 1.25 + 0.5); }));
    // More steps than needed: from 114 the sequence 143, 179, 224, 280, 350, 400 takes six. The
    // rest must leave the limit alone.
    for (int i = 0; i < 12; ++i) StepZoom(*viewer, ZoomDirection::In);
    EXPECT_EQ(viewer->zoom, 400);
    ASSERT_TRUE(PumpUntil([&] { return viewer->bitmap.zoomPercent == 400; }));
    EXPECT_FALSE(Enabled(viewer_control::ZoomIn));
    EXPECT_EQ(viewer->bitmap.displayWidth, 3264);  // 400 % of 816
    EXPECT_EQ(viewer->bitmap.pixelHeight, 3072);   // rendered smaller, stretched when painted

    // From 400 it takes 17 steps down to 10 (320, 256, 205 and so on), and the remaining three
    // change nothing.
    for (int i = 0; i < 20; ++i) StepZoom(*viewer, ZoomDirection::Out);
    EXPECT_EQ(viewer->zoom, 10);
    ASSERT_TRUE(PumpUntil([&] { return viewer->bitmap.zoomPercent == 10; }));
    EXPECT_FALSE(Enabled(viewer_control::ZoomOut));

    FitPage(*viewer);
    EXPECT_EQ(viewer->zoom, 0);
    ASSERT_TRUE(PumpUntil([&] { return viewer->bitmap.zoomPercent == fitted; }));
    EXPECT_EQ(Text(viewer->Control(viewer_control::ZoomLabel)), L"Fit page");
}

TEST_F(ViewerWindow, ScrollBarsKeysAndTheWheelOnALargePage) {
    Open({{LetterPortrait, Red}, {LetterPortrait, Blue}});
    ASSERT_TRUE(WaitForPage());
    // At fit the page fits: the wheel turns pages, with a remainder across messages.
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-60)), 0);
    EXPECT_EQ(viewer->page, 0u);
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-60)), 0);
    EXPECT_EQ(viewer->page, 1u);
    ASSERT_TRUE(WaitForPage());
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(viewer->page, 0u);
    ASSERT_TRUE(WaitForPage());

    // Ctrl and three notches in one message: one zoom step.
    const std::int32_t fitted = viewer->bitmap.zoomPercent;
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 360), 0);
    EXPECT_EQ(viewer->zoom, static_cast<std::int32_t>(fitted * 1.25 + 0.5));

    // Set directly because steps from the fit need not land on 300, and the round figure gives
    // known sizes: 816 × 3 = 2448 by 1056 × 3 = 3168.
    viewer->zoom = 300;
    RequestRender(*viewer);
    ASSERT_TRUE(PumpUntil([&] { return viewer->bitmap.zoomPercent == 300; }));
    const SIZE client = Client();
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(window, SB_VERT, &info);
    // Page height plus a 16-pixel margin at each end, less one because the range's maximum is
    // inclusive: 3199.
    EXPECT_EQ(info.nMax, 3168 + 32 - 1);
    EXPECT_EQ(static_cast<LONG>(info.nPage), client.cy - 52);
    GetScrollInfo(window, SB_HORZ, &info);
    EXPECT_EQ(info.nMax, 2448 + 32 - 1);
    EXPECT_EQ(static_cast<LONG>(info.nPage), client.cx);

    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);  // a tall page scrolls
    EXPECT_EQ(viewer->scrollY, 92);
    EXPECT_EQ(viewer->page, 0u);
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-240)), 0);
    // Two notches down with Shift move right by 2 × 92. The horizontal wheel then goes one notch
    // left, back to 92.
    EXPECT_EQ(viewer->scrollX, 184);
    SendMessageW(window, WM_MOUSEHWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(viewer->scrollX, 92);
    SetFocus(window);
    Press(VK_DOWN);
    // An arrow key moves one line, 38 pixels at 96 DPI, from the 92 the wheel left.
    ASSERT_TRUE(PumpUntil([&] { return viewer->scrollY == 92 + 38; }));
    SendMessageW(window, WM_VSCROLL, SB_BOTTOM, 0);
    // The furthest position is the extent less the visible height: with a client height of 700 it
    // is 3200 - 648 = 2552.
    EXPECT_EQ(viewer->scrollY, 3168 + 32 - (client.cy - 52));
    EXPECT_EQ(GetScrollPos(window, SB_VERT), viewer->scrollY);
    // SB_TOP has the same value as SB_LEFT, so on the horizontal bar it means the left end.
    SendMessageW(window, WM_HSCROLL, SB_TOP, 0);
    EXPECT_EQ(viewer->scrollX, 0);
    EXPECT_TRUE(HandleViewerKey(*viewer, VK_LEFT));
    EXPECT_EQ(viewer->scrollX, 0);

    // Scrolled to the bottom: the page ends one margin above the window's bottom.
    const testing::Capture shot = Screen();
    SaveScreenshot(shot, L"viewer-300-percent-bottom.png");
    const PixelPoint o = Origin();
    EXPECT_EQ(o.x, 16);
    // At the furthest scroll the origin is 68 - (3200 - (client.cy - 52)), which is client.cy -
    // 3184. Adding the page's 3168 leaves the 16-pixel margin.
    EXPECT_EQ(o.y + viewer->bitmap.displayHeight, client.cy - 16);
    EXPECT_EQ(shot.At(client.cx / 2, client.cy - 20), Rgb(Red));
    EXPECT_EQ(shot.At(client.cx / 2, client.cy - 8), WorkArea);
    EXPECT_EQ(shot.At(8, client.cy / 2), WorkArea);
    EXPECT_EQ(shot.At(client.cx / 2, 60), Rgb(Red)) << "the page runs under the toolbar, clipped there";
    EXPECT_EQ(shot.At(client.cx / 2, 40), SystemRgb(COLOR_BTNFACE));

    SendMessageW(window, WM_VSCROLL, SB_PAGEUP, 0);
    // One page up is one visible height, client.cy - 52, so that height is now taken off twice.
    EXPECT_EQ(viewer->scrollY, 3168 + 32 - 2 * (client.cy - 52));
    SendMessageW(window, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(viewer->scrollY, 3168 + 32 - 2 * (client.cy - 52) + 38);
}

TEST_F(ViewerWindow, ResizingRendersAgainOnceInFitModeAndOnlyMovesAFixedZoom) {
    Open({{LetterPortrait, Red}});
    ASSERT_TRUE(WaitForPage());
    const int before = state->rendersFinished;
    // Three sizes in a row without pumping, so no timer message can run between them and they must
    // end in a single render.
    for (int width : {900, 860, 820}) SetWindowPos(window, nullptr, 0, 0, width, 600, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(PumpUntil([&] { return viewer->bitmap.displayHeight < 700 && !viewer->queue->resultPending; }));
    // Time in which a surplus render would finish and raise the count.
    Pump(200);
    EXPECT_EQ(state->rendersFinished, before + 1) << "one render after the resizing paused";
    const SIZE client = Client();
    // A portrait page is limited by height here: the client height less the 52-pixel toolbar and
    // two 16-pixel margins.
    EXPECT_EQ(viewer->bitmap.displayHeight, static_cast<std::int32_t>(client.cy - 52 - 32));

    SendMessageW(window, WM_COMMAND, viewer_control::ZoomIn, 0);
    ASSERT_TRUE(PumpUntil([&] { return viewer->bitmap.zoomPercent == viewer->zoom; }));
    // Counted after the zoomed render has arrived, so any later increase could come only from the
    // resize that follows.
    const int fixed = state->rendersFinished;
    SetWindowPos(window, nullptr, 0, 0, 1000, 700, SWP_NOMOVE | SWP_NOZORDER);
    Pump(300);
    EXPECT_EQ(state->rendersFinished, fixed);
    const testing::Capture shot = Screen();
    SaveScreenshot(shot, L"viewer-resized-fixed-zoom.png");
    // The bitmap is unchanged but the client area is larger, so the page has moved and its origin
    // must be worked out anew.
    const PixelPoint o = Origin();
    EXPECT_EQ(shot.At(o.x + 5, o.y + 5), Rgb(Red));

    MINMAXINFO limits{};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 660);
    EXPECT_EQ(limits.ptMinTrackSize.y, 340);
}

TEST_F(ViewerWindow, DpiChangeScalesToolbarFontAndAFixedZoomPage) {
    Open({{LetterPortrait, Red}});
    ASSERT_TRUE(WaitForPage());
    // With a fixed zoom the expected size depends on DPI and percentage alone, not on the new
    // window rectangle.
    SendMessageW(window, WM_COMMAND, viewer_control::ZoomIn, 0);
    ASSERT_TRUE(PumpUntil([&] { return viewer->bitmap.zoomPercent == viewer->zoom; }));
    const std::int32_t zoom = viewer->zoom;

    RECT suggested{20, 20, 20 + 1200, 20 + 900};
    // The message carries the new DPI in both words and a pointer to the suggested rectangle.
    // Sending it keeps the local rectangle alive until the viewer has used it.
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(viewer->dpi, 144u);
    RECT placed{};
    GetWindowRect(window, &placed);
    EXPECT_TRUE(EqualRect(&placed, &suggested));
    LOGFONTW font{};
    GetObjectW(viewer->font.get(), sizeof font, &font);
    // A negative height asks for the character height rather than the cell height.
    EXPECT_EQ(font.lfHeight, -21);
    // The buttons must have received the new font too, not just the viewer's own field.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(viewer->Control(viewer_control::Next), WM_GETFONT, 0, 0)),
              viewer->font.get());
    RECT next{};
    GetWindowRect(viewer->Control(viewer_control::Next), &next);
    // 31 × 1.5 = 46.5, rounded up.
    EXPECT_EQ(next.bottom - next.top, 47);
    EXPECT_EQ(next.right - next.left, 92);  // 61 × 1.5 rounded

    // Page width in pixels at 144 DPI is 816 × 1.5 = 1224, then scaled by the zoom: 91 % gives
    // 1113.84, so 1114. The percentage itself stays the same.
    ASSERT_TRUE(PumpUntil([&] { return viewer->bitmap.displayWidth == static_cast<std::int32_t>(816 * 1.5 * zoom / 100.0 + 0.5); }));
    EXPECT_EQ(viewer->bitmap.zoomPercent, zoom);
    const testing::Capture shot = Screen();
    SaveScreenshot(shot, L"viewer-144dpi.png");
    EXPECT_EQ(shot.At(5, 5), SystemRgb(COLOR_BTNFACE));
    EXPECT_EQ(shot.At(5, 78 + 5), WorkArea) << "the toolbar band is 78 high at 144 DPI";

    // Back to 96 DPI in a rectangle of the same size: no WM_SIZE, yet the toolbar follows.
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    GetWindowRect(viewer->Control(viewer_control::Next), &next);
    EXPECT_EQ(next.right - next.left, 61);
    EXPECT_EQ(next.bottom - next.top, 31);
}

TEST_F(ViewerWindow, AnOpenFailureIsShownInTheWorkAreaWithEverythingDisabled) {
    // Set before Open, because the worker may call the opener as soon as the window exists.
    state->failOpen = true;
    Open({{LetterPortrait, Red}});
    ASSERT_TRUE(PumpUntil([&] { return viewer->status != u"Opening PDF…"; }));
    // The first line is the viewer's own, the second the reason the opener gave.
    EXPECT_EQ(viewer->status, u"Could not open this PDF.\nThe file is not a PDF.");
    EXPECT_EQ(Text(viewer->Control(viewer_control::PageLabel)), L"Unable to open");
    EXPECT_EQ(Text(viewer->Control(viewer_control::ZoomLabel)), L"");
    for (int id : {viewer_control::Previous, viewer_control::Next, viewer_control::ZoomOut, viewer_control::ZoomIn,
                   viewer_control::FitPage}) {
        EXPECT_FALSE(Enabled(id)) << id;
    }
    // Neither a resize nor the keys ask for anything.
    Pump(250);  // the resize timer that showing the window started has run
    // The generation would move on with a new request, so an equal number after the resize shows
    // that nothing was asked for.
    const std::uint64_t asked = viewer->queue->generation;
    SetWindowPos(window, nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER);
    Pump(250);
    EXPECT_EQ(viewer->queue->generation, asked);
    EXPECT_TRUE(HandleViewerKey(*viewer, VK_END));
    // Without pages SteppedZoom gives no value, so the zoom stays at 0, meaning fit.
    StepZoom(*viewer, ZoomDirection::In);
    EXPECT_EQ(viewer->zoom, 0);

    const testing::Capture shot = Screen();
    SaveScreenshot(shot, L"viewer-open-failure.png");
    int dark = 0;
    const SIZE client = Client();
    // Counts pixels that differ from the background in a band of 40 rows starting 34 below the
    // toolbar. This finds the text without depending on exact glyph shapes.
    for (int y = 52 + 34; y < 52 + 34 + 40; ++y) {
        for (int x = 24; x < client.cx - 24; ++x) dark += shot.At(x, y) != WorkArea ? 1 : 0;
    }
    EXPECT_GT(dark, 200) << "two lines of text below the toolbar";
}

TEST_F(ViewerWindow, TheSystemEngineUnderWineEndsInItsOpenFailure) {
    // The real rasteriser on a file that is only a PDF header: the system's engine
    // explains why it cannot open it; Wine has no engine and says so.
    const std::string folder = testing::FreshFolder("viewer-window-system");
    testing::WriteBytes(folder + "/plain.pdf", "%PDF-1.7\n");
    OpenPdfViewer(GetModuleHandleW(nullptr), owner, testing::Utf16Path(folder + "/plain.pdf"));
    // The window is looked up by its class and its title, which starts with the file name.
    window = FindWindowW(L"WendlesmarchMarkdown.PdfViewer", L"plain.pdf \u2014 Wendlesmarch Markdown");
    viewer = ViewerOf(window);
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return viewer->status != u"Opening PDF…"; }));
    const std::u16string first = u"Could not open this PDF.\n";
    // Requires a reason after the first line, and also guarantees the string is long enough for
    // the comparison below.
    ASSERT_GT(viewer->status.size(), first.size());
    EXPECT_EQ(viewer->status.substr(0, first.size()), first);
    if (testing::RunningUnderWine()) {
        EXPECT_EQ(viewer->status, u"Could not open this PDF.\nThe system reported error 0x80040154.");
    }
    EXPECT_EQ(Text(viewer->Control(viewer_control::PageLabel)), L"Unable to open");
    SaveScreenshot(Screen(), L"viewer-system-engine-open-failure.png");
}

TEST_F(ViewerWindow, NoPagesAndAFailedPage) {
    Open({});
    ASSERT_TRUE(PumpUntil([&] { return viewer->status == u"This PDF contains no pages."; }));
    EXPECT_EQ(Text(viewer->Control(viewer_control::PageLabel)), L"Unable to open");
    DestroyWindow(window);

    // A fresh state, so the closed viewer's worker, which may still be ending, keeps the old one
    // to itself.
    state = std::make_shared<FakePdfState>();
    // The middle page has no size, which makes its render fail while its neighbours can still be
    // shown.
    Open({{LetterPortrait, Red}, {PageSize{0, 0}, Green}, {LetterPortrait, Blue}});
    ASSERT_TRUE(WaitForPage());
    GoToPage(*viewer, 1);
    // A failed page delivers no bitmap, so WaitForPage would time out; the change of status is the
    // sign to wait for.
    ASSERT_TRUE(PumpUntil([&] { return viewer->status != u"Loading page…"; }));
    EXPECT_EQ(viewer->status, u"This page could not be displayed. Try a different page or zoom level.");
    EXPECT_EQ(Text(viewer->Control(viewer_control::PageLabel)), L"Page 2 of 3");
    EXPECT_TRUE(Enabled(viewer_control::Next)) << "navigation goes on";
    SaveScreenshot(Screen(), L"viewer-page-failed.png");
    SendMessageW(window, WM_COMMAND, viewer_control::Next, 0);
    ASSERT_TRUE(WaitForPage());
    EXPECT_EQ(viewer->page, 2u);
}

TEST_F(ViewerWindow, EscapeClosesTheWindowAndItsWorkerEnds) {
    Open({{LetterPortrait, Red}});
    ASSERT_TRUE(WaitForPage());
    // Taken while the viewer still exists, and weak so that the test does not keep the queue alive
    // itself.
    const std::weak_ptr<RenderQueue> queue = viewer->queue;
    SetFocus(window);
    Press(VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
    // The window goes first and the worker ends in its own time, so both the document and the
    // queue are waited for.
    ASSERT_TRUE(state->WaitFor([&] { return !state->documentAlive; }));
    EXPECT_TRUE(testing::WaitUntilReleased(queue));
}

TEST_F(ViewerWindow, TwoViewersOfOneFileAreIndependentAndCloseWithTheirOwner) {
    Open({{LetterPortrait, Red}, {LetterPortrait, Blue}});
    // The next Open overwrites window and viewer, so the first pair is kept here for comparison.
    const HWND first = window;
    PdfViewerWindow* const firstViewer = viewer;
    Open({{LetterPortrait, Red}, {LetterPortrait, Blue}});
    ASSERT_NE(window, first);
    ASSERT_TRUE(PumpUntil([&] { return firstViewer->bitmap.byteCount() != 0 && viewer->bitmap.byteCount() != 0; }));
    GoToPage(*viewer, 1);
    ASSERT_TRUE(WaitForPage());
    EXPECT_EQ(firstViewer->page, 0u);
    EXPECT_EQ(viewer->page, 1u);

    DestroyWindow(owner);
    // Already destroyed, so the fixture's destructor must not destroy it again.
    owner = nullptr;
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(IsWindow(window));
    ASSERT_TRUE(state->WaitFor([&] { return !state->documentAlive; }));
}

}  // namespace
}  // namespace wendle
