// The real program's PDF viewer under Wine with the stand-in PDF engine: a
// copy of the program beside the stand-in shcore.dll, in a prefix where the
// stand-in's runtime classes are registered (stand_in/stand_in_prefix.sh is
// this test's emulator). Real keys, clicks and wheel turns; screen captures
// read back; the stand-in's ledger says what was rendered at which size and
// that no object outlived the viewer.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/desktop_automation_win32.h"
#include "tests/app/window_capture_win32.h"
#include "tests/support/linux_shell_win32.h"
#include "tests/support/test_files.h"
#include "tests/viewer/stand_in/picture.h"

namespace wendle {
namespace {

using namespace testing;

// The tests find the program's windows by these class names, so they must equal the ones it
// registers.
constexpr wchar_t MainClass[] = L"WendlesmarchMarkdown.Window";
constexpr wchar_t ViewerClass[] = L"WendlesmarchMarkdown.PdfViewer";
// As 0xRRGGBB, the order of the captured pixels; ExpectedTextBox fills with the same colour as
// RGB(229, 234, 241).
constexpr std::uint32_t WorkArea = 0xE5EAF1;
constexpr int Toolbar = 52;  // at 96 DPI, as under Wine
constexpr int Margin = 16;

// A PDF of pages of the given sizes in points; the stand-in reads only its page tree.
std::string HandMadePdf(const std::vector<std::pair<int, int>>& pages) {
    // Objects 1 and 2 are the catalog and the page tree, so the pages are numbered from 3: three
    // pages give "3 0 R 4 0 R 5 0 R " and Count 3. An empty list gives a valid tree with Count 0,
    // which the no-pages case uses. There is no cross-reference table.
    std::string kids;
    std::string objects;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string number = std::to_string(3 + i);
        kids += number + " 0 R ";
        objects += number + " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(pages[i].first) +
                   " " + std::to_string(pages[i].second) + "] >>\nendobj\n";
    }
    return "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages /Kids [" + kids +
           "] /Count " + std::to_string(pages.size()) + " >>\nendobj\n" + objects + "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
}

const std::vector<std::pair<int, int>> ThreeLetterPages = {{612, 792}, {612, 792}, {612, 792}};

// Maps each byte to the character with the same number, so it suits ASCII and not UTF-8 beyond it.
// The step through unsigned char stops sign extension: 0xE9 becomes 0x00E9 and not 0xFFE9.
std::wstring Wide(std::string_view text) {
    std::wstring out;
    for (const char c : text) out += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return out;
}

// The system's own message for the code, in the form the viewer is expected to append to its text.
// System messages end in a line break, which is cut off; a code without a message gives an empty
// string.
std::wstring SystemText(HRESULT code) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the function allocates the text and stores its address through the
    // pointer argument, hence the cast and the LocalFree below.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring out = text == nullptr ? L"" : text;
    LocalFree(text);
    while (!out.empty() && (out.back() == L'\n' || out.back() == L'\r' || out.back() == L' ')) out.pop_back();
    return out;
}

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
};

// Where the colour is, below the toolbar.
Box Extent(const Capture& shot, const std::function<bool(std::uint32_t)>& wanted, int top = Toolbar) {
    // Starts inside out, left at the width and right at 0, so that the first hit sets all four
    // sides and a picture without a hit stays empty().
    Box box{shot.width, shot.height, 0, 0};
    for (int y = top; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (!wanted(shot.At(x, y))) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            // One past the pixel, since right is exclusive: a single hit at x = 5 gives left 5,
            // right 6 and width 1.
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    return box;
}

// Runs of bar colour along the middle of the page's bars.
int BarsIn(const Capture& shot, const Box& page) {
    const stand_in::PictureGeometry g = stand_in::GeometryFor(page.width(), page.height());
    const int y = page.top + (g.barsTop + g.barsBottom) / 2;
    int bars = 0;
    bool inBar = false;
    for (int x = page.left; x < page.right; ++x) {
        const bool dark = (shot.At(x, y) & 0xFFFFFF) < 0x202020;
        // Counts the changes from light to dark, so a bar counts once however many pixels wide it
        // is.
        if (dark && !inBar) ++bars;
        inBar = dark;
    }
    return bars;
}

bool MarkerAtTopLeft(const Capture& shot, const Box& page) {
    const stand_in::PictureGeometry g = stand_in::GeometryFor(page.width(), page.height());
    // The same distance inward is used at three corners. Upside down, the marker would be at the
    // bottom left, mirrored at the top right, and turned by half at the bottom right; each of
    // these fails at least one of the three samples.
    const int c = g.marker + g.marker / 2;
    return shot.At(page.left + c, page.top + c) == stand_in::MarkerColour &&
           shot.At(page.right - 1 - c, page.top + c) == 0xFFFFFF && shot.At(page.left + c, page.bottom - 1 - c) == 0xFFFFFF;
}

// The fit size of a page of width × height points in a viewer with that client area.
std::pair<int, int> FitSize(int clientWidth, int clientHeight, double widthPoints, double heightPoints) {
    // Points are 1/72 inch and pixels 1/96, so a letter page of 612 × 792 points is 816 × 1056
    // pixels at 100%.
    const double w = widthPoints * 96 / 72;
    const double h = heightPoints * 96 / 72;
    // The tighter direction decides, and the toolbar takes from the height alone. For a letter
    // page in a client area of 1000 × 800 the height allows 716 / 1056 = 0.678 and the width 968 /
    // 816 = 1.186, so the page becomes 553 × 716.
    const double scale = std::min((clientHeight - 2.0 * Margin - Toolbar) / h, (clientWidth - 2.0 * Margin) / w);
    return {static_cast<int>(std::lround(w * scale)), static_cast<int>(std::lround(h * scale))};
}

// The text that the viewer draws in its work area without a page, as this
// process draws it with the same font and rectangle: the two must cover the
// same area.
Box ExpectedTextBox(int width, int height, const std::wstring& text) {
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, which is the order that Capture::At is
    // used with here.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const HBRUSH brush = CreateSolidBrush(RGB(229, 234, 241));
    RECT all{0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // Font, quality, rectangle and flags all have to match the viewer's, since another font or
    // width would wrap the lines elsewhere and change the box.
    const HFONT font = CreateFontW(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI");
    const HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT area{24, Toolbar + 34, width - 24, height};
    DrawTextW(dc, text.c_str(), -1, &area, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    // GDI may hold drawing calls back in a batch; they must be carried out before the pixels are
    // read straight from memory.
    GdiFlush();
    Capture drawn;
    drawn.width = width;
    drawn.height = height;
    const auto* source = static_cast<const std::uint32_t*>(bits);
    drawn.pixels.assign(source, source + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The top byte of a 32-bit pixel carries no colour here; with it cleared, the background
    // compares equal to WorkArea.
    for (auto& p : drawn.pixels) p &= 0xFFFFFF;
    // The old objects are selected back first, because a font or bitmap should not be deleted
    // while a device context holds it.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    // Starts one row below the toolbar, exactly as ExpectWorkAreaText does with the real window,
    // so that the two boxes are comparable.
    return Extent(drawn, [](std::uint32_t p) { return p != WorkArea; }, Toolbar + 1);
}

struct Render {
    unsigned page;
    int width;
    int height;
};

// A copy of the program with the stand-in shcore and the user guide beside
// it, started with the stand-in's settings, and what the stand-in wrote.
class StandInViewer : public ::testing::Test {
protected:
    void Install(const char* name) {
        folder_ = FreshFolder(name);
        exe_ = folder_ + "/WendlesmarchMarkdown.exe";
        ledger_ = folder_ + "/ledger.txt";
        std::filesystem::copy_file(Environment("WENDLE_APP_EXE"), exe_);
        std::filesystem::copy_file(Environment("WENDLE_STAND_IN_SHCORE"), folder_ + "/shcore.dll");
        std::filesystem::copy_file(Environment("WENDLE_USER_GUIDE"), folder_ + "/Wendlesmarch Markdown User Guide.pdf");
    }

    // Starts the copy on file (a name in the folder; none for an untitled
    // document) and waits for its main window, and for the viewer when a file was given.
    void Start(const std::string& settings, const std::string& file = {}) {
        // The program inherits the variable as it starts, so it is set just before and removed
        // just after. With empty settings the text begins with ';', and the parser skips the empty
        // pair. The ledger comes last, so a caller's settings cannot replace it.
        SetEnvironmentVariableW(L"WENDLE_STAND_IN", (Wide(settings) + L";ledger=" + WindowsPath(ledger_)).c_str());
        // The quotes keep a path with spaces together as one argument.
        program_ = std::make_unique<Program>(WindowsPath(exe_), file.empty() ? L"" : L"\"" + WindowsPath(folder_ + "/" + file) + L"\"");
        SetEnvironmentVariableW(L"WENDLE_STAND_IN", nullptr);
        ASSERT_TRUE(program_->started());
        main_ = WaitForTopLevel(program_->pid(), MainClass, nullptr);
        ASSERT_NE(main_, nullptr) << "no main window";
        if (!file.empty()) {
            viewer_ = WaitForTopLevel(program_->pid(), ViewerClass, nullptr);
            ASSERT_NE(viewer_, nullptr) << "no viewer window";
            // Key presses go to the foreground window, so the viewer has to be there before a test
            // sends one.
            BringToFront(viewer_);
        }
    }

    // The viewer's controls by number, as the tests use them: 201 previous page, 202 page label,
    // 203 next page, 204 zoom out, 205 zoom label, 206 zoom in, 207 fit page.
    std::wstring PageLabel() const { return TextOf(GetDlgItem(viewer_, 202)); }
    std::wstring ZoomLabel() const { return TextOf(GetDlgItem(viewer_, 205)); }
    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(viewer_, id)) != FALSE; }
    void Click(int id) const {
        RECT r{};
        // Screen coordinates, as a real click needs them; the button has to be visible and not
        // covered.
        GetWindowRect(GetDlgItem(viewer_, id), &r);
        ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    void Wheel(int delta) const {
        RECT r{};
        GetWindowRect(viewer_, &r);
        // The pointer goes to the middle of the viewer first, so that the wheel turn is meant for
        // this window.
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = MOUSEEVENTF_WHEEL;
        // The field is unsigned but carries a signed amount: one notch down, -120, travels as
        // 0xFFFFFF88.
        input.mi.mouseData = static_cast<DWORD>(delta);
        SendInput(1, &input, sizeof input);
    }
    SIZE Client() const {
        RECT r{};
        GetClientRect(viewer_, &r);
        return {r.right, r.bottom};
    }

    // Reads the file afresh at each call, because the program goes on appending to it. Before the
    // first entry there may be no file, which gives no lines.
    std::vector<std::string> Ledger() const {
        std::ifstream in(ledger_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::vector<Render> Renders() const {
        std::vector<Render> renders;
        for (const std::string& line : Ledger()) {
            Render r{};
            // A line counts when all three numbers were read; other lines stop at the fixed words.
            // The page in the ledger is zero-based, so page=5 is the one labelled Page 6.
            if (std::sscanf(line.c_str(), "engine note render page=%u %dx%d", &r.page, &r.width, &r.height) == 3) {
                renders.push_back(r);
            }
        }
        return renders;
    }
    // Objects of the module ("engine", "shcore") alive after its last entry.
    long Live(const std::string& module) const {
        long live = 0;
        for (const std::string& line : Ledger()) {
            const std::size_t at = line.rfind(" live=");
            if (line.rfind(module + " ", 0) == 0 && at != std::string::npos) live = std::stol(line.substr(at + 6));
        }
        return live;
    }
    std::vector<std::string> Faults() const {
        std::vector<std::string> faults;
        for (const std::string& line : Ledger()) {
            if (line.find(" FAULT ") != std::string::npos) faults.push_back(line);
        }
        return faults;
    }
    bool LedgerHas(const std::string& text) const {
        for (const std::string& line : Ledger()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // The page shown, once it shows bars bars; empty when it does not come.
    Box WaitForPage(int bars, Capture* shot = nullptr) const {
        // Polls captures until the white area holds the wanted number of bars. Waiting for white
        // alone would not do, since after a page turn the old page may still be on the screen.
        Box page;
        Capture last;
        PollUntil([&] {
            last = CaptureClientArea(viewer_);
            // A capture without width means there is no picture yet, so try again.
            if (last.width == 0) return false;
            // The page is taken to be the box around the pure white pixels below the toolbar; the
            // work area has another colour.
            page = Extent(last, [](std::uint32_t p) { return p == 0xFFFFFF; });
            return !page.empty() && BarsIn(last, page) == bars;
        }, 15s);
        if (shot != nullptr) *shot = last;
        // Judges the last capture once more instead of using the poll's answer, so that the box
        // returned and the capture in shot belong together. The capture is handed over even when
        // the wait failed.
        return !page.empty() && BarsIn(last, page) == bars ? page : Box{};
    }

    void WaitForLabel(const std::wstring& label) const {
        EXPECT_TRUE(PollUntil([&] { return PageLabel() == label; }, 15s))
            << "page label " << Narrow(PageLabel()) << ", not " << Narrow(label);
    }

    void Screenshot(const wchar_t* name) const {
        const std::wstring folder = EnvironmentPath("WENDLE_APP_SCREENSHOTS");
        const Capture shot = CaptureClientArea(viewer_);
        // Pictures are written only when the environment names a folder for them; without it the
        // tests run the same.
        if (folder.empty() || shot.width == 0) return;
        CreateDirectoryW(folder.c_str(), nullptr);
        WritePng(folder + L"\\" + name, shot);
    }

    // The work area shows text instead of a page, covering what this text covers.
    void ExpectWorkAreaText(const std::wstring& text) const {
        const SIZE client = Client();
        // The text itself is not read. Its outline is compared with the outline of the expected
        // text drawn at the same size, which tells messages of different length or line count
        // apart.
        const Box expected = ExpectedTextBox(client.cx, client.cy, text);
        Box shown;
        const bool same = PollUntil([&] {
            const Capture shot = CaptureClientArea(viewer_);
            // The expected box holds for this client width alone, so a capture of another width
            // cannot be compared.
            if (shot.width != client.cx) return false;
            shown = Extent(shot, [](std::uint32_t p) { return p != WorkArea; }, Toolbar + 1);
            // Three pixels of play on each side absorb small differences in how the two processes
            // draw the edges of letters.
            const auto within = [](int a, int b) { return std::abs(a - b) <= 3; };
            return within(shown.left, expected.left) && within(shown.right, expected.right) &&
                   within(shown.top, expected.top) && within(shown.bottom, expected.bottom);
        }, 15s);
        EXPECT_TRUE(same) << "\"" << Narrow(text) << "\" covers " << expected.left << "," << expected.top << " to "
                          << expected.right << "," << expected.bottom << "; the work area shows " << shown.left << ","
                          << shown.top << " to " << shown.right << "," << shown.bottom;
    }

    // Esc closes the viewer; then no stand-in object is alive, none was
    // released too often, and the program runs on.
    void CloseViewerAndExpectNothingLeft() {
        // The viewer must be in front to get the key. The order after it matters: first the window
        // goes, then the counts may take a moment to reach zero as worker threads let go, and
        // faults are read last so that late ones are included.
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(PollUntil([&] { return !IsWindow(viewer_); }, 10s)) << "Esc left the viewer open";
        EXPECT_TRUE(PollUntil([&] { return Live("engine") == 0 && Live("shcore") == 0; }, 15s))
            << "stand-in objects alive after the viewer closed: engine " << Live("engine") << ", shcore "
            << Live("shcore");
        for (const std::string& fault : Faults()) ADD_FAILURE() << fault;
        DWORD_PTR answer = 0;
        // WM_NULL does nothing, so an answer within five seconds shows just that the main window
        // still handles messages.
        EXPECT_NE(SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0)
            << "the main window does not answer";
        // A wait of zero looks at the process without giving it time to end.
        EXPECT_FALSE(program_->WaitForExit(0ms)) << "the program ended";
    }

    std::string folder_;
    std::string exe_;
    std::string ledger_;
    std::unique_ptr<Program> program_;
    HWND main_ = nullptr;
    HWND viewer_ = nullptr;
};

// The parameter is the value for completion=, so the same checks run with operations that end on
// their own thread and with ones that are finished on return.
class FirstPage : public StandInViewer, public ::testing::WithParamInterface<const char*> {};

// Page 1 of 3 in fit mode, centred in the work area at the size that fits,
// with the stand-in's picture the right way up; whichever way the engine
// completes its operations.
TEST_P(FirstPage, ShowsPageOneOfNAtTheFitSizeInTheMiddle) {
    // The parameter is part of the folder name, so the two runs keep separate ledgers.
    Install((std::string("stand-in-first-page-") + GetParam()).c_str());
    WriteBytes(folder_ + "/three.pdf", HandMadePdf(ThreeLetterPages));
    Start(std::string("completion=") + GetParam(), "three.pdf");
    Capture shot;
    const Box page = WaitForPage(1, &shot);
    ASSERT_FALSE(page.empty()) << "no page with one bar appeared";
    WaitForLabel(L"Page 1 of 3");
    EXPECT_EQ(ZoomLabel(), L"Fit page");
    // On page 1 of 3 there is no previous page but there is a next one.
    EXPECT_FALSE(Enabled(201));
    EXPECT_TRUE(Enabled(203));

    const SIZE client = Client();
    const auto [width, height] = FitSize(client.cx, client.cy, 612, 792);
    EXPECT_EQ(page.width(), width);
    EXPECT_EQ(page.height(), height);
    // Centred by whole-number division, but not closer to the edge than the margin. In a client
    // area of 1000 × 800 a page of 553 × 716 has left = 447 / 2 = 223 and top = 32 / 2 + 52 = 68.
    EXPECT_EQ(page.left, std::max(Margin, static_cast<int>(client.cx - width) / 2));
    EXPECT_EQ(page.top, std::max(Margin, static_cast<int>(client.cy - height - Toolbar) / 2) + Toolbar);
    EXPECT_TRUE(MarkerAtTopLeft(shot, page)) << "the picture is not the right way up";
    const COLORREF frame = GetSysColor(COLOR_BTNSHADOW);
    // COLORREF keeps red in the low byte, while the capture has it in the high one, so the
    // channels are put together anew. The sample lies one pixel left of the page, ten rows down
    // its side.
    EXPECT_EQ(shot.At(page.left - 1, page.top + 10),
              static_cast<std::uint32_t>(GetRValue(frame) << 16 | GetGValue(frame) << 8 | GetBValue(frame)))
        << "no frame around the page";

    const std::vector<Render> renders = Renders();
    // Exactly one render: the viewer must know its final size before it asks for the first
    // picture.
    ASSERT_EQ(renders.size(), 1u);
    EXPECT_EQ(renders[0].width, width);
    EXPECT_EQ(renders[0].height, height);
    const bool immediate = std::string(GetParam()) == "immediate";
    // Shows that the requested way of completing was really used; otherwise both parameters could
    // pass by testing the same path.
    EXPECT_TRUE(LedgerHas(immediate ? "load completed on the caller's thread" : "load completed on its own thread"));
    EXPECT_TRUE(LedgerHas(immediate ? "pixels completed on the caller's thread" : "pixels completed on its own thread"));
    Screenshot((std::wstring(L"stand-in-first-page-") + Wide(GetParam()) + L".png").c_str());
    CloseViewerAndExpectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(Completion, FirstPage, ::testing::Values("thread", "immediate"));

TEST_F(StandInViewer, ButtonsKeysAndTheWheelTurnPages) {
    Install("stand-in-turning");
    WriteBytes(folder_ + "/three.pdf", HandMadePdf(ThreeLetterPages));
    Start("", "three.pdf");
    ASSERT_FALSE(WaitForPage(1).empty());
    // Each step starts from the page the one before it left: 1, then 2, 3, 2, 1, 3, 2, 1 and 2.
    // Inserting or moving a step changes the pages expected after it.
    const struct {
        const char* how;
        std::function<void()> act;
        int page;
    } steps[] = {
        {"Next", [&] { Click(203); }, 2},
        {"Page Down", [] { PressKey(VK_NEXT); }, 3},
        {"Previous", [&] { Click(201); }, 2},
        {"Home", [] { PressKey(VK_HOME); }, 1},
        {"End", [] { PressKey(VK_END); }, 3},
        {"Page Up", [] { PressKey(VK_PRIOR); }, 2},
        {"the wheel up", [&] { Wheel(WHEEL_DELTA); }, 1},
        {"the wheel down", [&] { Wheel(-WHEEL_DELTA); }, 2},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_FALSE(WaitForPage(step.page).empty()) << step.how << " did not show page " << step.page;
        WaitForLabel(L"Page " + std::to_wstring(step.page) + L" of 3");
        // Previous must be off on page 1 and Next off on page 3, whichever way the page was
        // reached.
        EXPECT_EQ(Enabled(201), step.page > 1) << step.how;
        EXPECT_EQ(Enabled(203), step.page < 3) << step.how;
        // Puts the viewer in front again, so that the next step's key or click reaches it.
        BringToFront(viewer_);
    }
    Screenshot(L"stand-in-page-2.png");
    CloseViewerAndExpectNothingLeft();
}

// Five quick page turns while the engine is slow: the render in progress
// finishes unseen and only the newest page is rendered next.
TEST_F(StandInViewer, QuickPageTurnsRenderOnlyTheNewestPage) {
    Install("stand-in-quick-turns");
    WriteBytes(folder_ + "/eight.pdf", HandMadePdf(std::vector<std::pair<int, int>>(8, {612, 792})));
    // Slows the renders alone, so the document still opens quickly while the page turns overtake
    // the engine.
    Start("delay-render=700", "eight.pdf");
    ASSERT_FALSE(WaitForPage(1).empty());
    const std::size_t before = Renders().size();
    // From page 1 five turns lead to page 6, all sent well within one render of 700 ms.
    for (int turn = 0; turn < 5; ++turn) PressKey(VK_NEXT);
    EXPECT_FALSE(WaitForPage(6).empty()) << "page 6 was not shown";
    WaitForLabel(L"Page 6 of 8");
    // Longer than two renders of 700 ms, so that renders of pages in between, if they had been
    // queued, would show in the ledger.
    Sleep(1500);
    const std::vector<Render> renders = Renders();
    ASSERT_GE(renders.size(), before + 1);
    // At most two: the one that the first turn may have started, and the newest page's. Five would
    // mean that each turn was rendered.
    EXPECT_LE(renders.size(), before + 2) << "more than the page in progress and the newest were rendered";
    EXPECT_EQ(renders.back().page, 5u);
    CloseViewerAndExpectNothingLeft();
}

// From fit, the zoom steps go by a quarter up and a fifth down from the
// fit's own percentage, each rendered at that zoom's size; Fit page (and
// Ctrl+0) return to the fit size.
TEST_F(StandInViewer, ZoomStepsAndFitPageRenderAtTheirSizes) {
    Install("stand-in-zoom");
    WriteBytes(folder_ + "/three.pdf", HandMadePdf(ThreeLetterPages));
    Start("", "three.pdf");
    ASSERT_FALSE(WaitForPage(1).empty());
    const SIZE client = Client();
    const auto [fitWidth, fitHeight] = FitSize(client.cx, client.cy, 612, 792);
    // 1056 is the height of a letter page at 100%. A fit height of 716 gives 67.8, rounded to 68.
    const long fitPercent = std::lround(fitHeight * 100.0 / 1056);
    // Rounds to a whole percentage after each step, and the next step goes on from the rounded
    // value. From 68 the steps give 85, then 106 (from 106.25), then 85 again (from 84.8).
    const auto step = [](long base, double factor) { return std::lround(static_cast<double>(base) * factor); };
    long zoom = fitPercent;
    const struct {
        const char* how;
        std::function<void()> act;
        double factor;  // 0: back to fit
    } steps[] = {
        {"Zoom in", [&] { Click(206); }, 1.25},
        {"Zoom in", [&] { Click(206); }, 1.25},
        {"Zoom out", [&] { Click(204); }, 0.8},
        {"Fit page", [&] { Click(207); }, 0},
        {"Ctrl+plus", [] {
             // Control down, plus down, plus up, Control up. Sent in one call, so that no other
             // input comes between and Control is held for the whole stroke.
             INPUT keys[4]{};
             for (auto& k : keys) k.type = INPUT_KEYBOARD;
             keys[0].ki.wVk = keys[3].ki.wVk = VK_CONTROL;
             keys[1].ki.wVk = keys[2].ki.wVk = VK_ADD;
             keys[2].ki.dwFlags = keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
             SendInput(4, keys, sizeof(INPUT));
         }, 1.25},
        {"Ctrl+0", [] {
             INPUT keys[4]{};
             for (auto& k : keys) k.type = INPUT_KEYBOARD;
             keys[0].ki.wVk = keys[3].ki.wVk = VK_CONTROL;
             // The virtual key code of a digit is its character.
             keys[1].ki.wVk = keys[2].ki.wVk = '0';
             keys[2].ki.dwFlags = keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
             SendInput(4, keys, sizeof(INPUT));
         }, 0},
    };
    for (const auto& s : steps) {
        // Counted before the action, because the render may reach the ledger before the next line
        // here runs.
        const std::size_t before = Renders().size();
        s.act();
        zoom = s.factor == 0 ? fitPercent : step(zoom, s.factor);
        const std::wstring label = s.factor == 0 ? L"Fit page" : std::to_wstring(zoom) + L"%";
        EXPECT_TRUE(PollUntil([&] { return ZoomLabel() == label; }, 15s))
            << s.how << ": zoom label " << Narrow(ZoomLabel()) << ", not " << Narrow(label);
        ASSERT_TRUE(PollUntil([&] { return Renders().size() == before + 1; }, 15s)) << s.how << " rendered no page";
        const Render r = Renders().back();
        // At 85% the page is 816 × 0.85 = 693.6, so 694 pixels wide, and 898 high; both sides are
        // rounded on their own.
        const int width = s.factor == 0 ? fitWidth : static_cast<int>(std::lround(816.0 * zoom / 100));
        const int height = s.factor == 0 ? fitHeight : static_cast<int>(std::lround(1056.0 * zoom / 100));
        EXPECT_EQ(r.width, width) << s.how;
        EXPECT_EQ(r.height, height) << s.how;
        // The shown width while the page is narrower than the window.
        if (width + 2 * Margin <= client.cx) {
            // Polled, because the ledger notes a render when it starts and the picture reaches the
            // screen later. A page wider than the window is cut off at its edges and cannot be
            // measured this way.
            EXPECT_TRUE(PollUntil([&] {
                const Capture shot = CaptureClientArea(viewer_);
                return shot.width > 0 && Extent(shot, [](std::uint32_t p) { return p == 0xFFFFFF; }).width() == width;
            }, 15s)) << s.how << ": the page is not shown " << width << " pixels wide";
        }
        // True for the second zoom step alone: from 68 the limit is 102, which 106 passes and 85
        // does not.
        if (s.factor == 1.25 && zoom > fitPercent * 1.5) Screenshot(L"stand-in-zoomed.png");
        BringToFront(viewer_);
    }
    CloseViewerAndExpectNothingLeft();
}

TEST_F(StandInViewer, ResizingInFitModeRendersOnceAtTheNewSize) {
    Install("stand-in-resize");
    WriteBytes(folder_ + "/three.pdf", HandMadePdf(ThreeLetterPages));
    Start("", "three.pdf");
    ASSERT_FALSE(WaitForPage(1).empty());
    // Taken after the first page has appeared, so what is added later comes from the resizing.
    const std::size_t before = Renders().size();
    RECT r{};
    GetWindowRect(viewer_, &r);
    // Each size is worked out from the original window, so the last one is 160 wider and 80 lower.
    // The four come at once, as when a border is dragged, and the viewer has to wait for the end
    // before it renders.
    for (const int grow : {40, 80, 120, 160}) {
        SetWindowPos(viewer_, nullptr, 0, 0, r.right - r.left + grow, r.bottom - r.top - grow / 2,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ASSERT_TRUE(PollUntil([&] { return Renders().size() > before; }, 10s)) << "no render after the resize";
    // Time for a second render to show up; without this wait the count below could be read too
    // early.
    Sleep(1000);
    const std::vector<Render> renders = Renders();
    EXPECT_EQ(renders.size(), before + 1) << "a resize in fit mode renders once";
    const SIZE client = Client();
    const auto [width, height] = FitSize(client.cx, client.cy, 612, 792);
    // The size must be that of the last step, not of one passed on the way.
    EXPECT_EQ(renders.back().width, width);
    EXPECT_EQ(renders.back().height, height);
    EXPECT_EQ(WaitForPage(1).height(), height);
    CloseViewerAndExpectNothingLeft();
}

TEST_F(StandInViewer, UserGuideFromTheHelpMenuShowsItsFirstPage) {
    Install("stand-in-guide");
    // Started without a document, so there is no viewer yet and viewer_ is set below.
    Start("");
    BringToFront(main_);
    // The first stroke opens the Help menu and the second picks User Guide in it; the main window
    // must be in front for both.
    PressKey('H', true);
    PressKey('U');
    viewer_ = WaitForTopLevel(program_->pid(), ViewerClass,
                              L"Wendlesmarch Markdown User Guide.pdf \u2014 Wendlesmarch Markdown", main_, 30s);
    ASSERT_NE(viewer_, nullptr) << "Help > User Guide opened no viewer";
    BringToFront(viewer_);
    Capture shot;
    const Box page = WaitForPage(1, &shot);
    ASSERT_FALSE(page.empty());
    // The guide's pages, counted in the file: page objects of the tree.
    const std::string guide = ReadBytes(folder_ + "/Wendlesmarch Markdown User Guide.pdf");
    int pages = 0;
    // The space after the word keeps out "/Type /Pages", the nodes of the tree. This works as long
    // as the guide writes its page objects uncompressed and spaced like this.
    for (std::size_t at = guide.find("/Type /Page "); at != std::string::npos; at = guide.find("/Type /Page ", at + 1)) ++pages;
    // Guards the count itself: if the guide were written differently, the search would find
    // nothing and the label check would mean little.
    ASSERT_GT(pages, 1);
    WaitForLabel(L"Page 1 of " + std::to_wstring(pages));
    const SIZE client = Client();
    // Expects the guide's first page to be of letter size.
    const auto [width, height] = FitSize(client.cx, client.cy, 612, 792);
    EXPECT_EQ(page.width(), width);
    EXPECT_EQ(page.height(), height);
    EXPECT_TRUE(MarkerAtTopLeft(shot, page));
    Screenshot(L"stand-in-user-guide.png");
    CloseViewerAndExpectNothingLeft();
}

// What the work area says when the engine cannot serve, and the labels then.
TEST_F(StandInViewer, EngineFailuresShowTheirTexts) {
    // The viewer's sentence, followed by the system's message for the code on a new line.
    const std::wstring openFailure = L"Could not open this PDF.\n";
    const std::wstring pageFailure = L"This page could not be displayed. Try a different page or zoom level.";
    // Two groups: failures before there is a page to show leave the label "Unable to open", while
    // failures of a render, its decoding or its pixels leave the document open, with its page
    // label and working buttons. In render-fails, fail-page=0 confines the failure to the first
    // page, so that page 2 can still be shown.
    const struct {
        const char* name;
        const char* settings;
        std::string file;
        std::wstring text;
        std::wstring label;
    } cases[] = {
        {"engine-missing", "fail=factory:0x8007007E", HandMadePdf(ThreeLetterPages),
         openFailure + SystemText(static_cast<HRESULT>(0x8007007E)), L"Unable to open"},
        {"not-readable", "", "%PDF-1.7\nthis is no page tree\n",
         openFailure + SystemText(static_cast<HRESULT>(0x8007000D)), L"Unable to open"},
        {"load-canceled", "cancel=load", HandMadePdf(ThreeLetterPages),
         openFailure + SystemText(static_cast<HRESULT>(0x800704C7)), L"Unable to open"},
        {"no-pages", "", HandMadePdf({}), L"This PDF contains no pages.", L"Unable to open"},
        {"render-fails", "fail=render:0x80004005;fail-page=0", HandMadePdf(ThreeLetterPages), pageFailure,
         L"Page 1 of 3"},
        {"decode-fails", "fail=decode:0x88982F50", HandMadePdf(ThreeLetterPages), pageFailure, L"Page 1 of 3"},
        {"pixels-canceled", "cancel=pixels;completion=immediate", HandMadePdf(ThreeLetterPages), pageFailure,
         L"Page 1 of 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Install((std::string("stand-in-") + c.name).c_str());
        WriteBytes(folder_ + "/case.pdf", c.file);
        Start(c.settings, "case.pdf");
        // A failed ASSERT inside Start returns from Start alone, so the test has to stop here
        // itself; otherwise it would go on with windows that were not found.
        if (HasFatalFailure()) return;
        // The label is waited for first, because the buttons are then read without polling.
        WaitForLabel(c.label);
        ExpectWorkAreaText(c.text);
        const bool pages = c.label != L"Unable to open";
        // Without an open document these are all disabled. With one, the zoom buttons work and
        // Previous stays off, since page 1 is the current page even when it could not be drawn.
        for (const int id : {201, 204, 206, 207}) EXPECT_EQ(Enabled(id), pages && id != 201) << "button " << id;
        EXPECT_EQ(Enabled(203), pages);
        Screenshot((L"stand-in-" + Wide(c.name) + L".png").c_str());
        // Made a string first: the name is a plain character pointer, and comparing it directly
        // would compare addresses.
        if (std::string(c.name) == "render-fails") {
            // The failed page leaves the viewer serving: the next page renders.
            Click(203);
            EXPECT_FALSE(WaitForPage(2).empty()) << "page 2 did not render after page 1 failed";
            BringToFront(viewer_);
        }
        CloseViewerAndExpectNothingLeft();
        // Lets go of this case's program before the next case starts its own.
        program_.reset();
    }
}

TEST_F(StandInViewer, ClosingWhileARenderIsPendingLeavesNothingAlive) {
    Install("stand-in-close-pending");
    WriteBytes(folder_ + "/three.pdf", HandMadePdf(ThreeLetterPages));
    // Three seconds are enough to find the render under way and close the viewer before it ends.
    Start("delay-render=3000", "three.pdf");
    ASSERT_TRUE(PollUntil([&] { return LedgerHas("note render page=0"); }, 15s)) << "no render started";
    // Makes sure that the render is still pending; had it ended already, closing would prove
    // nothing.
    EXPECT_FALSE(LedgerHas("render completed"));
    CloseViewerAndExpectNothingLeft();
    // Readable without polling, because the check before it has waited until no engine object was
    // alive.
    EXPECT_TRUE(LedgerHas("render completed")) << "the render in progress was not finished";
}

// The stand-in shcore.dll replaces the system's for the whole program: it
// must be the program's only use of it.
TEST(StandInShcore, TheProgramImportsOnlyCreateRandomAccessStreamOnFileFromShcore) {
    const std::string folder = FreshFolder("stand-in-imports");
    const std::string listing = folder + "/imports.txt";
    // The listing comes from a tool on the Linux side and is passed back through a file; the
    // single quotes protect paths with spaces.
    ASSERT_TRUE(RunLinuxShell("x86_64-w64-mingw32-objdump -p '" + Environment("WENDLE_APP_EXE") + "' > '" + listing + "'",
                              30s))
        << "objdump failed";
    std::istringstream in(ReadBytes(listing));
    std::vector<std::string> imports;
    // True while the lines being read belong to the table of shcore.dll. A "DLL Name:" line
    // switches it on or off.
    bool inShcore = false;
    for (std::string line; std::getline(in, line);) {
        std::string lower = line;
        // Through unsigned char, since tolower is not defined for negative values.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        if (lower.find("dll name:") != std::string::npos) {
            inShcore = lower.find("dll name: shcore.dll") != std::string::npos;
            continue;
        }
        if (!inShcore) continue;
        if (line.find_first_not_of(" \t") == std::string::npos) {
            // A blank line ends the table once a name has been read; one that comes earlier is
            // passed over.
            if (!imports.empty()) inShcore = false;
            continue;
        }
        std::istringstream fields(line);
        std::string address, hint, name;
        // A row has an address, a hint and a name. The table's heading also has three words or
        // more and is known by its first, "vma:".
        if (fields >> address >> hint >> name && address != "vma:") imports.push_back(name);
    }
    // Compares the whole list, so a further import fails the test, and so does a listing in which
    // none was found.
    EXPECT_EQ(imports, std::vector<std::string>{"CreateRandomAccessStreamOnFile"});
}

}  // namespace
}  // namespace wendle
