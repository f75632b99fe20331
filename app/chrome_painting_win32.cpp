// The painted chrome: header band with the product mark and name, status band
// with the two texts, and the owner-drawn header buttons. Every length is
// scaled at paint time; fonts come ready from CreateFonts.
#include <windows.h>

#include <array>
#include <string>

#include "app/chrome_geometry.h"
#include "app/main_window_win32.h"
#include "base/product_mark.h"
#include "base/screen_units.h"
#include "app/window_texts.h"
#include "text/gdi_scope_win32.h"

namespace wendle {

namespace {

// COLORREF keeps red in the low byte, the reverse of 0xRRGGBB: 0x1F4D8C becomes 0x008C4D1F.
COLORREF ToColorRef(std::uint32_t rgb) noexcept {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

RECT ToRect(const PixelRect& r) noexcept {
    return {r.left, r.top, r.right, r.bottom};
}

// FillRect leaves out the right and bottom edges, so a band ending at 64 and a separator starting
// at 64 do not overlap. If the brush cannot be created, the area stays as it was.
void FillColour(HDC dc, const PixelRect& area, std::uint32_t rgb) noexcept {
    const UniqueBrush brush(CreateSolidBrush(ToColorRef(rgb)));
    if (!brush) return;
    const RECT rect = ToRect(area);
    FillRect(dc, &rect, brush.get());
}

void DrawChromeText(HDC dc, HFONT font, std::uint32_t rgb, std::u16string_view text,
                    const PixelRect& area, UINT format) noexcept {
    if (area.width() <= 0 || area.height() <= 0) return;  // a window too narrow for this text
    RECT rect = ToRect(area);
    const SelectScope selected(dc, font);
    const COLORREF previousColour = SetTextColor(dc, ToColorRef(rgb));
    // An opaque background would paint a box of the DC's background colour behind the text.
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    // The length goes along because a string view need not end in a null.
    DrawTextW(dc, WideChars(text), static_cast<int>(text.size()), &rect, format);
    SetBkMode(dc, previousMode);
    SetTextColor(dc, previousColour);
}

template <std::size_t N>
std::array<POINT, N> ScaledPoints(const std::array<PixelPoint, N>& points, std::uint32_t dpi) noexcept {
    std::array<POINT, N> scaled{};
    for (std::size_t i = 0; i < N; ++i) scaled[i] = {Scale(points[i].x, dpi), Scale(points[i].y, dpi)};
    return scaled;
}

void DrawProductMark(HDC dc, std::uint32_t dpi) noexcept {
    const ProductMark& mark = TheProductMark;
    {
        // The selections are declared after the brush and pen, so they end first: GDI cannot
        // delete an object that is still selected into a DC.
        const UniqueBrush fill(CreateSolidBrush(ToColorRef(MarkFillColour)));
        // The pen has the fill's colour; without it RoundRect would outline the badge with
        // whatever pen the DC holds.
        const UniquePen outline(CreatePen(PS_SOLID, Scale(1, dpi), ToColorRef(MarkFillColour)));
        const SelectScope brush(dc, fill.get());
        const SelectScope pen(dc, outline.get());
        const int corner = Scale(mark.cornerDiameter, dpi);
        RoundRect(dc, Scale(mark.left, dpi), Scale(mark.top, dpi), Scale(mark.right, dpi),
                  Scale(mark.bottom, dpi), corner, corner);
    }
    const UniquePen stroke(CreatePen(PS_SOLID, Scale(mark.strokeWidth, dpi), ToColorRef(MarkStrokeColour)));
    const SelectScope pen(dc, stroke.get());
    const auto letter = ScaledPoints(mark.letterM, dpi);
    Polyline(dc, letter.data(), static_cast<int>(letter.size()));
    const auto head = ScaledPoints(mark.arrowHead, dpi);
    Polyline(dc, head.data(), static_cast<int>(head.size()));
    const auto shaft = ScaledPoints(mark.arrowShaft, dpi);
    // LineTo starts at the current position, which Polyline neither uses nor moves, so it is set
    // first.
    MoveToEx(dc, shaft[0].x, shaft[0].y, nullptr);
    LineTo(dc, shaft[1].x, shaft[1].y);
}

}  // namespace

// Paints from back to front over the whole client area. The status band comes after the header, so
// it is on top when a low window makes them overlap.
void MainWindow::PaintChrome() {
    const PaintScope paint(window);
    const HDC dc = paint.dc();
    RECT client{};
    GetClientRect(window, &client);
    const std::int32_t width = client.right;
    const std::int32_t height = client.bottom;
    const std::uint32_t dpi = view.dpi;
    using namespace chrome_colour;

    // SetZoom invalidates without erasing, so this fill is what clears old pixels outside the
    // bands.
    FillColour(dc, {0, 0, width, height}, ClientBackground);
    FillColour(dc, HeaderBand(width, dpi), Band);
    FillColour(dc, HeaderSeparator(width, dpi), Separator);
    DrawProductMark(dc, dpi);
    // DT_NOPREFIX draws an '&' in a file name as it is instead of underlining the next letter, and
    // DT_VCENTER works only with DT_SINGLELINE.
    constexpr UINT Ellipsis = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    DrawChromeText(dc, fonts.title.get(), Ink, ProductName, TitleTextRect(width, dpi), Ellipsis);

    FillColour(dc, StatusBand(width, height, dpi), Band);
    FillColour(dc, StatusSeparator(width, height, dpi), Separator);
    DrawChromeText(dc, fonts.status.get(), StatusText, LeftStatusText(document.path, document.dirty),
                   LeftStatusTextRect(width, height, dpi), Ellipsis);
    DrawChromeText(dc, fonts.status.get(), StatusText, RightStatusText(view.sourceMode, view.zoom),
                   RightStatusTextRect(width, height, dpi),
                   DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_RIGHT);
}

void MainWindow::DrawHeaderButton(const DRAWITEMSTRUCT& item) const {
    if (item.CtlType != ODT_BUTTON) return;
    const HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    const PixelRect area{r.left, r.top, r.right, r.bottom};
    FillColour(dc, area, chrome_colour::Band);  // the rounded corners blend into the header

    const auto kind = item.hwndItem == controls.openButton ? HeaderButtonKind::Primary : HeaderButtonKind::Secondary;
    const HeaderButtonColours colours = ButtonColours(kind, (item.itemState & ODS_SELECTED) != 0);
    {
        const UniqueBrush fill(CreateSolidBrush(ToColorRef(colours.fill)));
        const UniquePen border(CreatePen(PS_SOLID, Scale(1), ToColorRef(colours.border)));
        const SelectScope brush(dc, fill.get());
        const SelectScope pen(dc, border.get());
        // The last two arguments are the corner ellipse's width and height, so 8 means a radius of
        // 4 at 96 DPI.
        RoundRect(dc, r.left, r.top, r.right, r.bottom, Scale(8), Scale(8));
    }

    std::array<wchar_t, 64> caption{};
    // Copies at most 63 characters and a null. A result of 0, for an empty caption or a failure,
    // gives an empty view.
    const int length = GetWindowTextW(item.hwndItem, caption.data(), static_cast<int>(caption.size()));
    const std::u16string_view text = Utf16View(caption.data(), static_cast<std::size_t>(length > 0 ? length : 0));
    DrawChromeText(dc, fonts.button.get(), colours.text, text, area,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

    // DrawFocusRect works by XOR, so a second call would erase the mark; here the fill above
    // starts each drawing afresh.
    if ((item.itemState & ODS_FOCUS) != 0) {
        const int inset = Scale(4);
        RECT focus{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
        DrawFocusRect(dc, &focus);
    }
}

}  // namespace wendle
