// Painting the viewer: the toolbar band, the grey work area and either the
// framed page, stretched from its pixel buffer, or the status text.
#include <windows.h>

#include "text/gdi_scope_win32.h"
#include "text/unique_handle_win32.h"
#include "text/wide_text_win32.h"
#include "viewer/pdf_viewer_window_win32.h"
#include "viewer/viewer_layout.h"

namespace wendle {

void PaintViewer(PdfViewerWindow& viewer) {
    const PaintScope paint(viewer.window);
    const HDC dc = paint.dc();
    RECT client{};
    GetClientRect(viewer.window, &client);
    const LONG width = client.right;
    const LONG height = client.bottom;
    const std::int32_t toolbar = viewer.Scale(ToolbarHeight);

    const RECT band{0, 0, width, toolbar};
    // The band and the work area together cover the whole client area. They must, since
    // WM_ERASEBKGND erases nothing.
    FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
    const RECT work{0, toolbar, width, height};
    const UniqueBrush workBrush(CreateSolidBrush(RGB(229, 234, 241)));
    FillRect(dc, &work, workBrush.get());
    // A scrolled page can start above the work area; the clip keeps it from being drawn over the
    // toolbar band.
    IntersectClipRect(dc, 0, toolbar, width, height);

    const PageBitmap& bitmap = viewer.bitmap;
    // An empty pixel buffer means there is no page to show, and the status text is drawn instead.
    if (bitmap.byteCount() != 0) {
        const PixelPoint origin = PageOrigin(width, height, bitmap.displayWidth, bitmap.displayHeight,
                                              viewer.scrollX, viewer.scrollY, viewer.dpi);
        // FrameRect draws its one-pixel border inside the rectangle, so the rectangle is one pixel
        // larger on each side to leave the page image uncovered.
        const RECT frame{origin.x - 1, origin.y - 1, origin.x + bitmap.displayWidth + 1,
                         origin.y + bitmap.displayHeight + 1};
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = bitmap.pixelWidth;
        info.bmiHeader.biHeight = -bitmap.pixelHeight;  // rows top to bottom
        info.bmiHeader.biPlanes = 1;
        // At 32 bits a pixel, every row is already a multiple of four bytes, so the rows need no
        // padding.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetStretchBltMode(dc, HALFTONE);
        // Windows requires the brush origin to be set again after HALFTONE is chosen, or the brush
        // pattern may be misaligned.
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchDIBits(dc, origin.x, origin.y, bitmap.displayWidth, bitmap.displayHeight, 0, 0, bitmap.pixelWidth,
                      bitmap.pixelHeight, bitmap.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    const SelectScope font(dc, viewer.font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT text{viewer.Scale(StatusTextInset), toolbar + viewer.Scale(StatusTextGap), width - viewer.Scale(StatusTextInset),
              height};
    // DT_NOPREFIX shows an ampersand in the message as it is instead of underlining the next
    // character.
    DrawTextW(dc, WideText(viewer.status), -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
}

}  // namespace wendle
