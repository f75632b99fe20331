// Starts WendlesmarchMarkdown.exe with a fixture and inspects its window from
// outside, as a user's tools would: the window by class and title, the child
// controls' classes and styles, the Reading view's text, and the painted
// chrome's colours, at 96 and 144 DPI. Screenshots go to the build folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/chrome_geometry.h"
#include "app/layout.h"
#include "base/screen_units.h"
#include "tests/app/app_driver_win32.h"
#include "tests/app/window_capture_win32.h"

namespace wendle {
namespace {

using namespace std::chrono_literals;
using testing::App;
using testing::Child;
using testing::ChildrenOf;
using testing::EnvironmentPath;
using testing::Fixture;
using testing::Narrow;
using testing::PollUntil;
using testing::SaveScreenshot;
using testing::TextOf;

// Sets the system DPI that newly started programs see, and puts the old value back.
class SystemDpi {
public:
    // Takes effect for programs started while the object lives, so it has to be created before the
    // App. The old value is read before the new one is written.
    explicit SystemDpi(DWORD dpi) {
        // Opens the key if it exists and creates it otherwise. Read access is for saving the old
        // value, write access for setting and restoring it.
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_READ | KEY_WRITE,
                        nullptr, &key_, nullptr);
        DWORD size = sizeof previous_;
        // Remembers whether the value existed at all, since a missing value and a stored 96 have
        // to be restored differently.
        hadValue_ = RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr,
                                     reinterpret_cast<BYTE*>(&previous_), &size) == ERROR_SUCCESS;
        RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
    }
    ~SystemDpi() {
        if (hadValue_) {
            RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&previous_),
                           sizeof previous_);
        } else {
            // The value was absent before, so it is removed again instead of being left at a
            // default.
            RegDeleteValueW(key_, L"LogPixels");
        }
        RegCloseKey(key_);
    }
    // A copy would restore the value and close the same key a second time.
    SystemDpi(const SystemDpi&) = delete;
    SystemDpi& operator=(const SystemDpi&) = delete;

private:
    HKEY key_ = nullptr;
    // Written back only if hadValue_ is true, so the initial 96 never reaches the registry.
    DWORD previous_ = 96;
    bool hadValue_ = false;
};

// Pads to six digits, so 0x00FF prints as 0000FF. Window styles pass through here too: they take
// up to eight digits, which the buffer holds with the terminator. Comparing colours as such
// strings makes a failed check readable.
std::string Hex(std::uint32_t rgb) {
    char text[12];
    snprintf(text, sizeof text, "%06X", rgb);
    return text;
}

// A point in client pixels with the colour expected there, red in the high byte and blue in the
// low one; what names it in a failure message.
struct Probe {
    const char* what;
    int x;
    int y;
    std::uint32_t expected;
};

// Pixels whose colour the chrome fixes, at the window's DPI. None sits in the
// last few rows and columns: under Wine without a window manager the screen
// shows a little less than the client area there.
std::vector<Probe> ChromeProbes(int width, int height, std::uint32_t dpi) {
    using namespace chrome_colour;
    const ChildLayout layout = LayoutForClient(width, height, dpi);
    // Turns a distance at 96 DPI into pixels at the given DPI; at 144, 64 becomes 96. A bare
    // number added afterwards, such as the 3 below, is in real pixels and does not grow.
    const auto s = [dpi](int n) { return Scale(n, dpi); };
    // The row at this position is the separator itself; the band's own colour starts below it.
    const int statusTop = StatusBandTop(height, dpi);
    const PixelRect& open = layout.openButton;
    const PixelRect& exportButton = layout.exportButton;
    // The Open button's corner expects the band colour because rounding leaves that pixel outside
    // the fill. The fill probes sit a little inside the left edge at half height, clear of the
    // border.
    return {
        {"header band", s(5), s(5), Band},
        {"header band right of the buttons", width - s(10), s(60), Band},
        {"separator under the header", s(5), s(64), Separator},
        {"background between header and views", s(5), s(64) + 3, ClientBackground},
        {"product mark square", s(25), s(45), Ink},
        {"product mark: the M's left stem", s(30), s(30), White},
        {"product mark: the arrow's shaft", s(47), s(29), White},
        {"status band separator", s(5), statusTop, Separator},
        {"status band", s(5), statusTop + s(10), Band},
        {"Open button fill", open.left + s(4), open.top + open.height() / 2, Primary},
        {"Open button's rounded corner", open.left, open.top, Band},
        {"Export button fill", exportButton.left + s(4), exportButton.top + exportButton.height() / 2, White},
        {"Export button border", exportButton.left, exportButton.top + exportButton.height() / 2, Separator},
        {"Reading view's right margin", width - s(40), layout.views.top + s(10), ClientBackground},
    };
}

// Right and bottom are exclusive, and the area is clipped to the picture. An empty capture
// therefore gives false without reading a pixel, and a polling caller just tries again.
bool AnyPixelIn(const testing::Capture& capture, const PixelRect& area,
                const std::function<bool(std::uint32_t)>& test) {
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, capture.height); ++y) {
        for (int x = std::max(area.left, 0); x < std::min(area.right, capture.width); ++x) {
            if (test(capture.At(x, y))) return true;
        }
    }
    return false;
}

// Each channel has to be below its limit, with a little more room for blue. 0x192739 passes with
// 19, 27 and 39; white and pale backgrounds do not.
bool IsDark(std::uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) < 0x90 && ((rgb >> 8) & 0xFF) < 0x90 && (rgb & 0xFF) < 0xA0;
}

// Pressed (BM_SETSTATE) and focused buttons, as the owner drawing shows them.
void CheckButtonStates(HWND window, HWND openButton, HWND exportButton, const ChildLayout& layout,
                       std::uint32_t dpi) {
    using namespace chrome_colour;
    // One pixel further left than the fill probes in ChromeProbes. The focus rectangle is expected
    // to start Scale(4) inside the button, so at 96 DPI this samples column 3 and stays outside a
    // line that starts at column 4.
    const auto fillAt = [&](const PixelRect& r) {
        return POINT{r.left + Scale(4, dpi) - 1, r.top + r.height() / 2};
    };
    const POINT openFill = fillAt(layout.openButton);
    const POINT exportFill = fillAt(layout.exportButton);
    testing::Capture capture;
    // Both colours must appear in the same picture. The last picture stays in capture, so the
    // failure messages show what was really on the screen.
    const auto showsFills = [&](std::uint32_t open, std::uint32_t exportColour) {
        // The program paints in its own process, so the new look may reach the screen some time
        // after the message has been handled.
        return PollUntil([&] {
            capture = testing::CaptureClientArea(window);
            return capture.width > 0 && capture.At(openFill.x, openFill.y) == open &&
                   capture.At(exportFill.x, exportFill.y) == exportColour;
        }, 5s);
    };
    // Sets the pressed look without a mouse click, so no command is sent and no dialog opens.
    SendMessageW(openButton, BM_SETSTATE, TRUE, 0);
    SendMessageW(exportButton, BM_SETSTATE, TRUE, 0);
    EXPECT_TRUE(showsFills(Ink, Separator)) << "pressed: " << Hex(capture.At(openFill.x, openFill.y)) << ", "
                                            << Hex(capture.At(exportFill.x, exportFill.y));
    // Both buttons are released again before the focus check, which relies on the Export button's
    // fill being white.
    SendMessageW(openButton, BM_SETSTATE, FALSE, 0);
    SendMessageW(exportButton, BM_SETSTATE, FALSE, 0);
    EXPECT_TRUE(showsFills(Primary, White)) << "released: " << Hex(capture.At(openFill.x, openFill.y));

    // Focus belongs to the program's thread; joining its input state lets this test move it.
    const DWORD appThread = GetWindowThreadProcessId(window, nullptr);
    // A failure here leaves only this function, so the caller still closes the program.
    ASSERT_TRUE(AttachThreadInput(GetCurrentThreadId(), appThread, TRUE));
    SetFocus(exportButton);
    AttachThreadInput(GetCurrentThreadId(), appThread, FALSE);
    const PixelRect& e = layout.exportButton;
    const int inset = Scale(4, dpi);
    // A strip one pixel high along the top edge of the expected focus rectangle. With an inset of
    // 4 and a button from (100, 10) to a right edge of 200, it covers columns 104 to 195 of row
    // 14.
    const PixelRect focusLine{e.left + inset, e.top + inset, e.right - inset, e.top + inset + 1};
    // One pixel that is not white is enough, so a dotted line passes wherever its dots fall.
    EXPECT_TRUE(PollUntil([&] {
        capture = testing::CaptureClientArea(window);
        return capture.width > 0 && AnyPixelIn(capture, focusLine, [](std::uint32_t rgb) { return rgb != White; });
    }, 5s)) << "no focus rectangle on the focused Export button";
    SaveScreenshot(capture, dpi == 96 ? L"export-button-focused-96dpi.png" : L"export-button-focused-144dpi.png");
}

// relative: name the fixture relative to the program's current folder.
void CheckOpenedFixture(std::uint32_t dpi, const wchar_t* screenshotName, bool relative) {
    // In the relative case the program starts in the fixture folder and gets the bare file name,
    // so it has to resolve that name itself.
    App app = relative ? App(L"window_fixture.md", Fixture(L"")) : App(Fixture(L"window_fixture.md"));
    ASSERT_TRUE(app.started()) << "could not start " << Narrow(EnvironmentPath("WENDLE_APP_EXE"));
    const HWND window =
        app.FindWindowTitled(L"WendlesmarchMarkdown.Window", L"window_fixture.md \u2014 Wendlesmarch Markdown");
    ASSERT_NE(window, nullptr) << "no main window with the fixture's title";

    // The four children, by class, style and id.
    const std::vector<Child> children = ChildrenOf(window);
    ASSERT_EQ(children.size(), 4u);
    const Child* readingView = nullptr;
    const Child* editor = nullptr;
    const Child* openButton = nullptr;
    const Child* exportButton = nullptr;
    for (const Child& child : children) {
        // Class names are compared without regard to case, as Windows does. The two rich edits
        // differ by ES_READONLY and the buttons by id. Two controls of one kind would leave
        // another pointer null, which the ASSERT below catches.
        if (lstrcmpiW(child.className.c_str(), L"RICHEDIT50W") == 0) {
            ((child.style & ES_READONLY) != 0 ? readingView : editor) = &child;
        } else if (lstrcmpiW(child.className.c_str(), L"Button") == 0) {
            (child.id == 136 ? openButton : exportButton) = &child;
        }
    }
    // Lists what was found, so a failed match can be understood from the log alone.
    std::string found;
    for (const Child& child : children) {
        found += Narrow(child.className) + " id " + std::to_string(child.id) + " style " + Hex(child.style) + "; ";
    }
    ASSERT_TRUE(readingView && editor && openButton && exportButton) << found;
    // The control itself clears WS_VSCROLL while its scroll bar is hidden.
    EXPECT_EQ(readingView->style & ~DWORD{WS_VSCROLL}, 0x50210904u & ~DWORD{WS_VSCROLL});
    EXPECT_EQ(editor->style & ~DWORD{WS_VSCROLL}, 0x40211104u & ~DWORD{WS_VSCROLL});  // hidden
    EXPECT_EQ(openButton->style, 0x5001000Bu);
    EXPECT_EQ(exportButton->style, 0x5001000Bu);
    // Only this id needs checking: the Open button was picked by its id, and the other button
    // could have had any.
    EXPECT_EQ(exportButton->id, 137);
    EXPECT_EQ(TextOf(openButton->handle), L"Open");
    EXPECT_EQ(TextOf(exportButton->handle), L"Export");

    // The Reading view shows the rendered document; the editor holds the source.
    const std::wstring reading = TextOf(readingView->handle);
    // The phrase with bold, italic and code words has to appear unbroken, which shows that
    // formatting neither splits the text nor leaves marks in it.
    for (const wchar_t* expected : {L"Fixture heading", L"A paragraph with bold words, italic words and inline code",
                                    L"Second heading", L"Nested item", L"Numbered two", L"A quoted line.",
                                    L"code line two", L"Column B", L"Closing paragraph."}) {
        EXPECT_NE(reading.find(expected), std::wstring::npos) << "missing: " << Narrow(expected);
    }
    EXPECT_EQ(reading.find(L"**"), std::wstring::npos) << "Markdown syntax in the Reading view";
    const std::wstring source = TextOf(editor->handle);
    // The asterisks missing from the Reading view must still be in the editor, so the source was
    // not altered by rendering.
    EXPECT_NE(source.find(L"**bold words**"), std::wstring::npos);

    // The views and buttons sit where the layout puts them.
    RECT client{};
    GetClientRect(window, &client);
    // Uses the DPI the test asked for, not the one the window reports, so a program that ignored
    // the setting fails the position checks.
    const ChildLayout layout = LayoutForClient(client.right, client.bottom, dpi);
    RECT view{};
    GetWindowRect(readingView->handle, &view);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&view), 2);
    EXPECT_EQ(view.top, layout.views.top);
    EXPECT_EQ(view.bottom, layout.views.bottom);
    EXPECT_EQ(view.right, client.right);
    RECT button{};
    GetWindowRect(openButton->handle, &button);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&button), 2);
    EXPECT_EQ(button.left, layout.openButton.left);
    EXPECT_EQ(button.bottom, layout.openButton.bottom);

    // The painted chrome, once it is on the screen with the document's text.
    testing::Capture capture;
    const std::vector<Probe> probes = ChromeProbes(client.right, client.bottom, dpi);
    // Refers to capture itself, so each poll tests the newest picture against the same probes.
    const auto chromeMatches = [&] {
        for (const Probe& p : probes) {
            if (capture.At(p.x, p.y) != p.expected) return false;
        }
        return true;
    };
    // The top part of the Reading view between its text margins, where the document's first lines
    // appear.
    const PixelRect textColumn{layout.textMargin, layout.views.top, client.right - layout.textMargin,
                               layout.views.top + Scale(80, dpi)};
    // The result is not checked here: after a timeout the checks below name each probe that
    // differs, and the screenshot is saved either way.
    PollUntil([&] {
        capture = testing::CaptureClientArea(window);
        // The size is compared first, so pixels are read only from a complete picture.
        return capture.width == client.right && capture.height == client.bottom && chromeMatches() &&
               AnyPixelIn(capture, textColumn, IsDark);
    });
    SaveScreenshot(capture, screenshotName);
    // Stops before the probes are read from a picture of the wrong size.
    ASSERT_EQ(capture.width, client.right) << "the screen could not be captured";
    for (const Probe& p : probes) {
        EXPECT_EQ(Hex(capture.At(p.x, p.y)), Hex(p.expected)) << p.what << " at " << p.x << ", " << p.y;
    }
    EXPECT_TRUE(AnyPixelIn(capture, textColumn, IsDark)) << "no document text in the Reading view";
    EXPECT_TRUE(AnyPixelIn(capture, TitleTextRect(client.right, dpi), IsDark)) << "no product name";
    // Any colour other than the band and its separator counts as text, so the check does not
    // depend on how dark the status text is.
    EXPECT_TRUE(AnyPixelIn(capture, LeftStatusTextRect(client.right, client.bottom, dpi),
                           [](std::uint32_t rgb) { return rgb != chrome_colour::Band && rgb != chrome_colour::Separator; }))
        << "no status text";

    // Comes after the checks of the resting look, because it presses the buttons and moves the
    // focus.
    CheckButtonStates(window, openButton->handle, exportButton->handle, layout, dpi);

    app.Close();
    // Empty if the program did not end in time, so the value is read only after the ASSERT.
    const std::optional<DWORD> exitCode = app.WaitForExit();
    ASSERT_TRUE(exitCode.has_value()) << "the program did not end after WM_CLOSE";
    EXPECT_EQ(*exitCode, 0u);
}

TEST(MainWindow, OpensTheFixtureAtNinetySixDpi) {
    // A named object, so the setting lasts until the program has been checked and closed, and is
    // then restored.
    const SystemDpi dpi(96);
    CheckOpenedFixture(96, L"main-window-96dpi.png", false);
}

TEST(MainWindow, OpensTheFixtureByRelativePathAtOneFortyFourDpi) {
    const SystemDpi dpi(144);
    CheckOpenedFixture(144, L"main-window-144dpi.png", true);
}

TEST(MainWindow, NoArgumentOrAnEmptyOneLeavesTheUntitledDocument) {
    // An optional without a value starts the program with no argument; one holding an empty string
    // passes an argument of no characters. Both must end in the same state.
    for (const std::optional<std::wstring>& argument : {std::optional<std::wstring>{}, std::optional<std::wstring>{L""}}) {
        SCOPED_TRACE(argument ? "empty argument" : "no argument");
        App app(argument);
        ASSERT_TRUE(app.started());
        const HWND window =
            app.FindWindowTitled(L"WendlesmarchMarkdown.Window", L"Untitled \u2014 Wendlesmarch Markdown");
        ASSERT_NE(window, nullptr);
        for (const Child& child : ChildrenOf(window)) {
            // Both rich edits must be empty. For visibility, two truth values are compared: the
            // read-only control must be visible and the editable one must not.
            if (lstrcmpiW(child.className.c_str(), L"RICHEDIT50W") == 0) {
                EXPECT_EQ(TextOf(child.handle), L"");
                // The Reading view is the one shown.
                EXPECT_EQ((child.style & WS_VISIBLE) != 0, (child.style & ES_READONLY) != 0);
            }
        }
        // No message box: nothing was opened, so nothing could fail.
        EXPECT_EQ(app.FindOwnWindow(L"#32770", L"Wendlesmarch Markdown"), nullptr);
    }
}

TEST(MainWindow, UnloadableFileShowsItsErrorOverTheUntitledWindow) {
    App app(Fixture(L"no_such_file.md"));
    ASSERT_TRUE(app.started());
    // The box stays open until it is answered, so everything up to the posted OK is checked while
    // it is showing.
    const HWND box = app.FindWindowTitled(L"#32770", L"Wendlesmarch Markdown");
    ASSERT_NE(box, nullptr) << "no error message box";
    std::wstring message;
    for (const Child& child : ChildrenOf(box)) {
        if (child.className == L"Static" && child.id == 0xFFFF) message = TextOf(child.handle);
    }
    // A search that may match only at position 0, which makes this a test of the beginning; more
    // detail may follow the sentence.
    EXPECT_EQ(message.rfind(L"Unable to open the selected Markdown file.", 0), 0u) << Narrow(message);
    const HWND window = app.FindOwnWindow(L"WendlesmarchMarkdown.Window", L"Untitled \u2014 Wendlesmarch Markdown");
    EXPECT_NE(window, nullptr) << "the main window is not shown untitled behind the message";
    // As the box's owner, the main window is disabled while the box is open and stays behind it.
    EXPECT_EQ(GetWindow(box, GW_OWNER), window);
    // Posted because the box belongs to another process and its own modal loop has to handle the
    // click; the wait below confirms that it did.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(PollUntil([&] { return !IsWindow(box); }));
}

}  // namespace
}  // namespace wendle
