// The real program used as a person uses it: keys and clicks go through the
// X server (xdotool), a watcher answers the file dialogs and message boxes by
// their windows, and the outcome is checked on disk and in the window.
#include <windows.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/app_driver_win32.h"
#include "tests/app/window_capture_win32.h"
#include "tests/support/test_files.h"

namespace wendle {
namespace {

using namespace std::chrono_literals;
using namespace testing;

// Each test starts the program through Session, waits until its window is ready, sends keys or
// clicks, and then polls for the visible result before it reads files or text. Input goes to
// whatever has the focus, so a step must wait for the previous dialog, menu or title change to
// finish, or its keys land in the wrong window. The window title is the main signal: it carries
// the document name and the unsaved mark, and a change there tells that a command has taken
// effect. The App inside Session ends the program when the test's scope closes.
constexpr wchar_t ProductSuffix[] = L" \u2014 Wendlesmarch Markdown";
// Both prompts are compared whole with the text of the message box, so a change of wording in the
// program has to be made here too.
constexpr wchar_t SavePrompt[] = L"Save your changes before closing this document?";
constexpr wchar_t DiskPrompt[] = L"The file changed on disk. Replace it with your current document?";

std::wstring TitleFor(const std::wstring& name, bool dirty) {
    return name + (dirty ? L" *" : L"") + ProductSuffix;
}

// A running program with the main window on the screen.
class Session {
public:
    // A program that did not start, or showed no window in time, leaves window_ null. Nothing is
    // reported here, so a test must assert ready() before it uses the session.
    explicit Session(const std::optional<std::wstring>& argument) : app_(argument) {
        if (app_.started()) window_ = app_.MainWindow();
    }
    bool ready() const { return window_ != nullptr; }
    App& app() { return app_; }
    HWND window() const { return window_; }

    // The whole title must match, so waiting for the clean title does not succeed while the " *"
    // is still there.
    bool WaitForTitle(const std::wstring& title, std::chrono::milliseconds timeout = 10s) {
        return PollUntil([&] { return app_.Title() == title; }, timeout);
    }

    // The message box the program shows, by its title; nullptr if none came.
    HWND WaitForMessageBox(std::chrono::milliseconds timeout = 10s) {
        // Message boxes carry the bare product name as their title, which is also how
        // WaitForFileDialog tells them apart. A box that is still closing has the same title, so
        // wait for Gone before asking for the next one.
        return app_.WaitForDialog(L"Wendlesmarch Markdown", timeout);
    }

    // A file dialog: a dialog of the program that is not one of its message boxes.
    HWND WaitForFileDialog() {
        HWND found = nullptr;
        // The result of the poll is dropped because found already tells it: it stays null when
        // time runs out. With several matching dialogs the last one listed wins, so call this
        // while a single file dialog is open.
        PollUntil([&] {
            for (HWND dialog : app_.Dialogs()) {
                if (TextOf(dialog) != L"Wendlesmarch Markdown") found = dialog;
            }
            return found != nullptr;
        });
        return found;
    }

    // Types a path into the file dialog's name field as a person would and confirms it.
    bool AnswerFileDialog(HWND dialog, const std::string& path) {
        // A null dialog stops the chain before any key is sent. Ctrl+A selects the proposed name
        // so that typing replaces it. The keys go to the focus, not to the handle, and true means
        // they were sent, not that the dialog accepted the path.
        return dialog != nullptr && Keys("ctrl+a") && Type(path) && Keys("Return");
    }

    // A hidden window counts as gone as well as a destroyed one, since a dialog may disappear from
    // the screen before its handle becomes invalid.
    bool Gone(HWND dialog) {
        return PollUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10s);
    }

private:
    App app_;
    HWND window_ = nullptr;
};

// Windows path text for typing: the driver types ASCII only.
std::string TypedPath(const std::string& linuxPath) {
    // The result goes to Type, which takes printable ASCII without quotes, so the folder and file
    // names in these tests have to keep to that.
    return Narrow(WindowsPath(linuxPath));
}

// Every test that calls this passes a name of its own, which keeps its files apart from those of
// the other tests.
std::string Folder(const char* name) {
    return FreshFolder(std::string("app-usage/") + name);
}

std::vector<std::string> TemporaryFilesIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const std::string& name : ListFolder(folder)) {
        // rfind with start position 0 can match only at the beginning, so this is a prefix test:
        // ".wendle-1" counts, "a.wendle-1" does not.
        if (name.rfind(".wendle-", 0) == 0) found.push_back(name);
    }
    return found;
}

void Screenshot(HWND window, int extraBelow, const wchar_t* name) {
    // Painting comes before the capture, because the picture is taken from the screen and would
    // otherwise show parts not drawn yet.
    PaintPending(window);
    SaveScreenshot(CaptureScreen(AroundWindow(window, extraBelow)), name);
}

// Whether a popup menu window is on the screen.
bool MenuShown() {
    // "#32768" is the system's window class for popup menus. The search runs over all top-level
    // windows, and passing w back in continues after the last hit; a hidden menu window is passed
    // over rather than ending the search.
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w != nullptr;
         w = FindWindowExW(nullptr, w, L"#32768", nullptr)) {
        if (IsWindowVisible(w)) return true;
    }
    return false;
}

class AppUsage : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so on a machine without Wine or
        // xdotool the tests count as skipped and not as failed.
        if (!RunningUnderWine()) GTEST_SKIP() << "drives the program through xdotool under Wine and Xvfb";
        if (!Xdo("version")) GTEST_SKIP() << "xdotool is not installed";
    }
};

TEST_F(AppUsage, KeysSwitchViewsZoomCycleFocusAndOpenTheMenus) {
    const std::string folder = Folder("keys");
    // The program opens a copy of the fixture, so nothing done in this test can alter the file the
    // other tests read.
    WriteBytes(folder + "/keys.md", ReadBytes(Narrow(Fixture(L"window_fixture.md"))));
    Session s(WindowsPath(folder + "/keys.md"));
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.WaitForTitle(TitleFor(L"keys.md", false)));
    App& app = s.app();
    // The handles are fetched once and used to the end, also after Ctrl+N: switching views or
    // documents must show and hide these two controls, not create new ones.
    const HWND editor = app.Editor();
    const HWND reading = app.ReadingView();

    ASSERT_TRUE(Keys("ctrl+e"));
    // Both conditions sit in one poll because the switch shows one control and hides the other,
    // and a look in between could find both or neither shown.
    EXPECT_TRUE(PollUntil([&] { return IsShown(editor) && !IsShown(reading); }, 5s)) << "Ctrl+E shows the source";
    Screenshot(s.window(), 0, L"usage-editor-view.png");
    ASSERT_TRUE(Keys("ctrl+e"));
    EXPECT_TRUE(PollUntil([&] { return IsShown(reading) && !IsShown(editor); }, 5s)) << "Ctrl+E goes back";

    // Every zoom key, each step visible in both views.
    struct Step {
        const char* keys;
        std::int32_t zoom;
    };
    // The steps build on each other from 100: three ways to zoom in give 110, 120 and 130, two
    // ways to zoom out give 120 and 110, and Ctrl+0 returns to 100. Changing the order changes the
    // expected numbers.
    for (const Step& step : {Step{"ctrl+equal", 110}, Step{"ctrl+shift+equal", 120}, Step{"ctrl+KP_Add", 130},
                             Step{"ctrl+minus", 120}, Step{"ctrl+KP_Subtract", 110}, Step{"ctrl+0", 100}}) {
        ASSERT_TRUE(Keys(step.keys));
        EXPECT_TRUE(PollUntil([&] { return app.ZoomPercent(reading) == step.zoom; }, 5s))
            << step.keys << ": " << app.ZoomPercent(reading);
        // The editor is hidden at this point but must follow the zoom too. It is read once without
        // a poll, so both views have to change within the same command.
        EXPECT_EQ(app.ZoomPercent(editor), step.zoom) << step.keys;
    }

    // F6: Open, Export, the document, Open again.
    for (const HWND expected : {app.OpenButton(), app.ExportButton(), reading, app.OpenButton()}) {
        ASSERT_TRUE(Keys("F6"));
        EXPECT_TRUE(PollUntil([&] { return app.Focus() == expected; }, 5s))
            << "focus on " << Narrow(ClassOf(app.Focus())) << " " << GetDlgCtrlID(app.Focus());
    }

    // Each menu, opened with its mnemonic.
    struct Menu {
        const char* keys;
        const wchar_t* screenshot;
    };
    for (const Menu& menu : {Menu{"alt+f", L"menu-file.png"}, Menu{"alt+e", L"menu-edit.png"},
                             Menu{"alt+v", L"menu-view.png"}, Menu{"alt+o", L"menu-format.png"},
                             Menu{"alt+h", L"menu-help.png"}}) {
        ASSERT_TRUE(Keys(menu.keys));
        EXPECT_TRUE(PollUntil(MenuShown, 5s)) << menu.keys;
        Screenshot(s.window(), 0, menu.screenshot);
        // The first Escape closes the popup, the second leaves the menu bar. With one alone the
        // bar would stay active and take the next keys.
        ASSERT_TRUE(Keys("Escape Escape"));
        EXPECT_TRUE(PollUntil([] { return !MenuShown(); }, 5s));
    }
    // The File menu's Export submenu.
    ASSERT_TRUE(Keys("alt+f e"));
    EXPECT_TRUE(PollUntil(MenuShown, 5s));
    Screenshot(s.window(), 0, L"menu-file-export.png");
    // One Escape more than above, because the submenu is a level of its own: submenu, File menu,
    // menu bar.
    ASSERT_TRUE(Keys("Escape Escape Escape"));

    // The Export button's popup, dismissed without a choice: nothing happens.
    ASSERT_TRUE(ClickCentre(app.ExportButton()));
    EXPECT_TRUE(PollUntil(MenuShown, 5s)) << "no popup at the Export button";
    Screenshot(s.window(), 0, L"export-popup.png");
    ASSERT_TRUE(Keys("Escape"));
    EXPECT_TRUE(PollUntil([] { return !MenuShown(); }, 5s));
    // The next checks are for something that must not happen, so there is nothing to poll for.
    // Settled makes sure that a command started by the popup would have been handled by now.
    ASSERT_TRUE(app.Settled());
    EXPECT_TRUE(app.Dialogs().empty()) << "dismissing the popup started a command";
    EXPECT_EQ(app.Title(), TitleFor(L"keys.md", false));

    // New on a clean document asks nothing and opens the editor.
    ASSERT_TRUE(Keys("ctrl+n"));
    EXPECT_TRUE(s.WaitForTitle(TitleFor(L"Untitled", false)));
    EXPECT_TRUE(PollUntil([&] { return IsShown(editor); }, 5s));
    // The editor kept its handle through Ctrl+N, so its empty text shows that the old document was
    // cleared out of it.
    EXPECT_EQ(TextOf(editor), L"");
    EXPECT_TRUE(app.Dialogs().empty());
    // The result is not checked here; keys that did not arrive show up in the next line as a
    // program that never exits.
    Keys("alt+F4");
    EXPECT_TRUE(app.WaitForExit().has_value()) << "Alt+F4 on a clean document closes without a question";
}

// The main window is no dialog: Enter on a header button reached with F6
// must press it as Space does.
TEST_F(AppUsage, EnterPressesTheFocusedHeaderButton) {
    const std::string folder = Folder("enter");
    WriteBytes(folder + "/enter.md", "# Enter\n\nBody.\n");
    Session s(WindowsPath(folder + "/enter.md"));
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.WaitForTitle(TitleFor(L"enter.md", false)));
    App& app = s.app();

    ASSERT_TRUE(Keys("F6"));
    ASSERT_TRUE(PollUntil([&] { return app.Focus() == app.OpenButton(); }, 5s));
    ASSERT_TRUE(Keys("Return"));
    const HWND dialog = s.WaitForFileDialog();
    ASSERT_NE(dialog, nullptr) << "Enter on Open showed no open dialog";
    ASSERT_TRUE(Keys("Escape"));
    // The dialog must be off the screen before F6 is sent, or the key would go to the dialog
    // instead of the main window.
    ASSERT_TRUE(s.Gone(dialog));

    // Where the focus went back to after the dialog is not this test's
    // business: F6 leads on to Export from anywhere in two steps at most.
    ASSERT_TRUE(Keys("F6"));
    ASSERT_TRUE(PollUntil([&] { return app.Focus() == app.OpenButton() || app.Focus() == app.ExportButton(); }, 5s));
    if (app.Focus() == app.OpenButton()) {
        ASSERT_TRUE(Keys("F6"));
    }
    ASSERT_TRUE(PollUntil([&] { return app.Focus() == app.ExportButton(); }, 5s));
    ASSERT_TRUE(Keys("Return"));
    EXPECT_TRUE(PollUntil(MenuShown, 5s)) << "Enter on Export showed no popup";
    ASSERT_TRUE(Keys("Escape"));
    EXPECT_TRUE(PollUntil([] { return !MenuShown(); }, 5s));
    // The popup was dismissed without a choice, so name and mark must be as they were after
    // loading.
    EXPECT_EQ(app.Title(), TitleFor(L"enter.md", false));
}

TEST_F(AppUsage, TypingMarksTheDocumentSavingClearsItAndClosingAsks) {
    const std::string folder = Folder("typing");
    const std::string file = folder + "/notes.md";
    WriteBytes(file, "# Notes\r\n\r\nFirst line.\r\n");
    Session s(WindowsPath(file));
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.WaitForTitle(TitleFor(L"notes.md", false)));

    ASSERT_TRUE(Keys("ctrl+e"));
    // The caret stands at the start of the document after the switch, so the typed text comes
    // before the "#". The bytes compared after saving depend on this.
    ASSERT_TRUE(Type("Hi "));
    EXPECT_TRUE(s.WaitForTitle(TitleFor(L"notes.md", true))) << Narrow(s.app().Title());
    ASSERT_TRUE(Type("there"));
    // The title changes with the first character while later keys are still on their way, so the
    // text itself is polled before the save.
    EXPECT_TRUE(PollUntil([&] { return TextOf(s.app().Editor()).find(L"Hi there") != std::wstring::npos; }, 10s));
    EXPECT_EQ(s.app().Title(), TitleFor(L"notes.md", true)) << "the mark is added once";

    ASSERT_TRUE(Keys("ctrl+s"));
    EXPECT_TRUE(s.WaitForTitle(TitleFor(L"notes.md", false))) << "Ctrl+S clears the mark";
    EXPECT_EQ(ReadBytes(file), "Hi there# Notes\r\n\r\nFirst line.\r\n") << "CR LF kept";

    // Close with an unsaved change: Cancel keeps the window, No closes it.
    ASSERT_TRUE(Type("X"));
    ASSERT_TRUE(s.WaitForTitle(TitleFor(L"notes.md", true)));
    ASSERT_TRUE(Keys("alt+F4"));
    HWND box = s.WaitForMessageBox();
    ASSERT_NE(box, nullptr) << "no question before closing";
    EXPECT_EQ(MessageBoxText(box), SavePrompt);
    Screenshot(s.window(), 0, L"close-prompt.png");
    ASSERT_TRUE(ClickCentre(DialogButton(box, IDCANCEL)));
    EXPECT_TRUE(s.Gone(box));
    // Settled returns false when the window has gone, so it catches a closed window even while the
    // process is still running.
    EXPECT_TRUE(s.app().Settled()) << "Cancel closed the window";
    EXPECT_TRUE(s.app().Running()) << "Cancel ended the program";
    EXPECT_EQ(s.app().Title(), TitleFor(L"notes.md", true));

    ASSERT_TRUE(Keys("alt+f x"));  // File, Exit: the same question
    box = s.WaitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), SavePrompt);
    ASSERT_TRUE(ClickCentre(DialogButton(box, IDNO)));
    // The exit code is checked besides the exit itself, so that a crash while closing does not
    // pass as a normal end.
    const auto exitCode = s.app().WaitForExit();
    ASSERT_TRUE(exitCode.has_value()) << "No did not close the window";
    EXPECT_EQ(*exitCode, 0u);
    EXPECT_EQ(ReadBytes(file), "Hi there# Notes\r\n\r\nFirst line.\r\n") << "No wrote the change";
}

TEST_F(AppUsage, OpenDialogLoadsTheChosenFileAfterTheSavePrompt) {
    const std::string folder = Folder("open");
    WriteBytes(folder + "/other.md", "# Other heading\n\nOther body.\n");
    // Without an argument the program starts with an untitled document, so the draft below has no
    // file behind it.
    Session s(std::nullopt);
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.WaitForTitle(TitleFor(L"Untitled", false)));
    ASSERT_TRUE(Keys("ctrl+e"));
    ASSERT_TRUE(Type("draft"));
    ASSERT_TRUE(s.WaitForTitle(TitleFor(L"Untitled", true)));

    // A PDF goes to the viewer, a window of its own: no save prompt, and the draft stays.
    WriteBytes(folder + "/paper.PDF", "%PDF-1.7\n");
    ASSERT_TRUE(Keys("ctrl+o"));
    HWND pdfDialog = s.WaitForFileDialog();
    ASSERT_NE(pdfDialog, nullptr) << "no open dialog";
    // The extension is in capitals, so the program has to recognise a PDF without regard to case.
    ASSERT_TRUE(s.AnswerFileDialog(pdfDialog, TypedPath(folder + "/paper.PDF")));
    ASSERT_TRUE(s.Gone(pdfDialog));
    HWND viewer = nullptr;
    PollUntil([&] { return (viewer = FindWindowW(L"WendlesmarchMarkdown.PdfViewer", nullptr)) != nullptr; }, 10s);
    ASSERT_NE(viewer, nullptr) << "no viewer window for the PDF";
    // The viewer belongs to the main window as an owned top-level window, which is why it is
    // looked for by class and not among the children.
    EXPECT_EQ(GetWindow(viewer, GW_OWNER), s.window());
    EXPECT_TRUE(s.app().Dialogs().empty()) << "a PDF asked about the Markdown draft";
    EXPECT_EQ(s.app().Title(), TitleFor(L"Untitled", true));
    EXPECT_EQ(TextOf(s.app().Editor()), L"draft");
    // Done with the PDF: close its window and click the main window's header.
    PostMessageW(viewer, WM_CLOSE, 0, 0);
    ASSERT_TRUE(s.Gone(viewer));
    // The point is in client coordinates and has to be converted, since clicks are sent to screen
    // positions. The click gives the main window the input back before Ctrl+O is sent.
    POINT header{300, 30};
    ClientToScreen(s.window(), &header);
    ASSERT_TRUE(ClickAt(header));

    // A file that cannot be decoded: after the prompt, the error, and the draft stays.
    WriteBytes(folder + "/broken.md", "caf\xC3 au lait\n");
    // In the file just written, 0xC3 opens a two-byte UTF-8 sequence, but a space follows where a
    // continuation byte must stand, so decoding fails.
    ASSERT_TRUE(Keys("ctrl+o"));
    HWND dialog = s.WaitForFileDialog();
    ASSERT_NE(dialog, nullptr) << "no open dialog";
    ASSERT_TRUE(s.AnswerFileDialog(dialog, TypedPath(folder + "/broken.md")));
    HWND box = s.WaitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), SavePrompt);
    ASSERT_TRUE(ClickCentre(DialogButton(box, IDNO)));
    // The prompt and the error box have the same title. Without this wait the next search could
    // return the prompt that is just closing.
    EXPECT_TRUE(s.Gone(box));
    box = s.WaitForMessageBox();
    ASSERT_NE(box, nullptr) << "no message for the undecodable file";
    // Only the beginning is compared, so the program may add details after the first sentence. The
    // same form is used for the save errors further down.
    EXPECT_EQ(MessageBoxText(box).rfind(L"This file has invalid UTF-8.", 0), 0u) << Narrow(MessageBoxText(box));
    ASSERT_TRUE(ClickCentre(DialogButton(box, IDOK)));
    EXPECT_TRUE(s.Gone(box));
    EXPECT_EQ(s.app().Title(), TitleFor(L"Untitled", true));
    // Answering No to the prompt allows the draft to be replaced, but it may be dropped only once
    // the new file has been read.
    EXPECT_EQ(TextOf(s.app().Editor()), L"draft") << "a failed open lost the draft";

    ASSERT_TRUE(Keys("ctrl+o"));
    dialog = s.WaitForFileDialog();
    ASSERT_NE(dialog, nullptr) << "no open dialog";
    Screenshot(dialog, 0, L"open-dialog.png");
    ASSERT_TRUE(s.AnswerFileDialog(dialog, TypedPath(folder + "/other.md")));
    // The save prompt comes after the file was chosen.
    box = s.WaitForMessageBox();
    ASSERT_NE(box, nullptr) << "no save prompt for the unsaved draft";
    EXPECT_EQ(MessageBoxText(box), SavePrompt);
    ASSERT_TRUE(ClickCentre(DialogButton(box, IDNO)));
    EXPECT_TRUE(s.WaitForTitle(TitleFor(L"other.md", false))) << Narrow(s.app().Title());
    EXPECT_TRUE(PollUntil([&] { return IsShown(s.app().ReadingView()); }, 5s)) << "an opened file shows formatted";
    // The heading is looked for without its "#", as the Reading view shows formatted text. The
    // next line makes sure the editor was replaced too, though it is hidden.
    EXPECT_NE(TextOf(s.app().ReadingView()).find(L"Other heading"), std::wstring::npos);
    EXPECT_EQ(TextOf(s.app().Editor()).find(L"draft"), std::wstring::npos);
}

TEST_F(AppUsage, SaveDialogNamesAnUntitledDocumentAndAsksBeforeReplacing) {
    const std::string folder = Folder("save-dialog");
    const std::string fresh = folder + "/fresh.md";
    Session s(std::nullopt);
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(Keys("ctrl+n"));
    ASSERT_TRUE(PollUntil([&] { return IsShown(s.app().Editor()); }, 5s));
    ASSERT_TRUE(Type("# Fresh"));
    ASSERT_TRUE(s.WaitForTitle(TitleFor(L"Untitled", true)));

    ASSERT_TRUE(Keys("ctrl+s"));
    HWND dialog = s.WaitForFileDialog();
    ASSERT_NE(dialog, nullptr) << "no save dialog";
    bool named = false;
    for (const Child& child : ChildrenOf(dialog)) {
        // The name field is found by its class and contents together, since the dialog may hold
        // other edit controls. The class name is compared without regard to case.
        if (lstrcmpiW(child.className.c_str(), L"Edit") == 0 && TextOf(child.handle) == L"Untitled") named = true;
    }
    EXPECT_TRUE(named) << "the name field does not start as Untitled";
    Screenshot(dialog, 0, L"save-dialog.png");
    ASSERT_TRUE(s.AnswerFileDialog(dialog, TypedPath(fresh)));
    EXPECT_TRUE(s.WaitForTitle(TitleFor(L"fresh.md", false))) << Narrow(s.app().Title());
    EXPECT_EQ(ReadBytes(fresh), "# Fresh") << "a new document is UTF-8 without a byte order mark";

    // Save As over an existing file: the dialog asks first; No keeps the file.
    WriteBytes(folder + "/keep.md", "keep me");
    // The caret is still at the end of "# Fresh" after the save, so the document becomes "# Fresh
    // again", the text expected in keep.md later.
    ASSERT_TRUE(Type(" again"));
    ASSERT_TRUE(Keys("ctrl+shift+s"));
    dialog = s.WaitForFileDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(s.AnswerFileDialog(dialog, TypedPath(folder + "/keep.md")));
    HWND replace = nullptr;
    // The question appears as a second dialog while the file dialog stays open, so it is
    // recognised as the one with another handle, whatever its title.
    PollUntil([&] {
        for (HWND d : s.app().Dialogs()) {
            if (d != dialog) replace = d;
        }
        return replace != nullptr;
    }, 10s);
    ASSERT_NE(replace, nullptr) << "no question before replacing keep.md";
    Screenshot(replace, 0, L"save-dialog-replace-prompt.png");
    ASSERT_TRUE(ClickCentre(DialogButton(replace, IDNO)));
    EXPECT_TRUE(s.Gone(replace));
    EXPECT_EQ(ReadBytes(folder + "/keep.md"), "keep me");
    // Back in the dialog: this time replace it.
    ASSERT_TRUE(s.AnswerFileDialog(dialog, TypedPath(folder + "/keep.md")));
    // The handle of the first question must be cleared, or the poll would succeed at once with the
    // box that has already closed.
    replace = nullptr;
    PollUntil([&] {
        for (HWND d : s.app().Dialogs()) {
            if (d != dialog) replace = d;
        }
        return replace != nullptr;
    }, 10s);
    ASSERT_NE(replace, nullptr);
    ASSERT_TRUE(ClickCentre(DialogButton(replace, IDYES)));
    EXPECT_TRUE(s.WaitForTitle(TitleFor(L"keep.md", false))) << Narrow(s.app().Title());
    EXPECT_EQ(ReadBytes(folder + "/keep.md"), "# Fresh again");
    // Save As moves the document to the new name and leaves the file it came from as it was last
    // saved.
    EXPECT_EQ(ReadBytes(fresh), "# Fresh");
}

TEST_F(AppUsage, NewWhileDirtyYesThenCancellingTheSaveDialogKeepsEverything) {
    Session s(std::nullopt);
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(Keys("ctrl+e"));
    ASSERT_TRUE(Type("keep this text"));
    ASSERT_TRUE(s.WaitForTitle(TitleFor(L"Untitled", true)));
    ASSERT_TRUE(Keys("ctrl+n"));
    const HWND box = s.WaitForMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), SavePrompt);
    // Yes leads into a save dialog because the document has no name yet. Cancelling that dialog
    // must cancel the whole Ctrl+N, not just the save.
    ASSERT_TRUE(ClickCentre(DialogButton(box, IDYES)));
    const HWND dialog = s.WaitForFileDialog();
    ASSERT_NE(dialog, nullptr) << "Yes on an untitled document shows the save dialog";
    ASSERT_TRUE(Keys("Escape"));
    EXPECT_TRUE(s.Gone(dialog));
    // Had Ctrl+N gone on after the cancelled dialog, the new document would be in place by now, so
    // the checks below would see it.
    ASSERT_TRUE(s.app().Settled());
    EXPECT_EQ(s.app().Title(), TitleFor(L"Untitled", true));
    EXPECT_EQ(TextOf(s.app().Editor()), L"keep this text");
    EXPECT_TRUE(IsShown(s.app().Editor()));
    EXPECT_TRUE(s.app().Dialogs().empty());
}

// Sets the time in FILETIME units of 100 ns, split into a low and a high half:
// 133'000'000'000'000'000 becomes low 2'602'598'400 and high 30'966'475.
void SetLastWriteTime(const std::string& path, std::int64_t ticks) {
    const std::wstring wide = WindowsPath(path);
    // Opening for attributes is enough to set a time, and sharing read and write lets this work
    // while another process has the file open for either.
    const HANDLE file = CreateFileW(wide.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    FILETIME time{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
}

TEST_F(AppUsage, SaveAsksWhenAnotherProgramChangedTheFileAndNoIsTheDefault) {
    const std::string folder = Folder("disk-change");
    const std::string file = folder + "/shared.md";
    WriteBytes(file, "mine\n");
    Session s(WindowsPath(file));
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.WaitForTitle(TitleFor(L"shared.md", false)));
    ASSERT_TRUE(Keys("ctrl+e"));
    ASSERT_TRUE(Type("A"));
    ASSERT_TRUE(s.WaitForTitle(TitleFor(L"shared.md", true)));

    // Another program rewrites the file (an hour later, so the time surely differs).
    WriteBytes(file, "theirs\n");
    // The time is a constant, so the difference from the loaded file does not depend on how
    // quickly the two writes follow each other.
    SetLastWriteTime(file, 133'000'000'000'000'000);
    ASSERT_TRUE(Keys("ctrl+s"));
    HWND box = s.WaitForMessageBox();
    ASSERT_NE(box, nullptr) << "no question about the change on disk";
    EXPECT_EQ(MessageBoxText(box), DiskPrompt);
    // The default button is read before Return is pressed, so that a wrong default is reported as
    // such and not merely as an overwritten file.
    EXPECT_EQ(DefaultButtonId(box), IDNO) << "No is the default";
    Screenshot(s.window(), 0, L"changed-on-disk-prompt.png");
    ASSERT_TRUE(Keys("Return"));  // the default answer
    EXPECT_TRUE(s.Gone(box));
    ASSERT_TRUE(s.app().Settled());
    EXPECT_EQ(ReadBytes(file), "theirs\n") << "No wrote the file";
    EXPECT_EQ(s.app().Title(), TitleFor(L"shared.md", true));

    // After No the document still counts as based on the old file, so saving again must ask again.
    // Yes then writes the program's own text, "A" before "mine", over "theirs".
    ASSERT_TRUE(Keys("ctrl+s"));
    box = s.WaitForMessageBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(ClickCentre(DialogButton(box, IDYES)));
    EXPECT_TRUE(s.WaitForTitle(TitleFor(L"shared.md", false)));
    EXPECT_EQ(ReadBytes(file), "Amine\n");

    // A file that has gone is written again without a question.
    std::filesystem::remove(file);
    ASSERT_TRUE(Type("B"));
    ASSERT_TRUE(s.WaitForTitle(TitleFor(L"shared.md", true)));
    ASSERT_TRUE(Keys("ctrl+s"));
    EXPECT_TRUE(s.WaitForTitle(TitleFor(L"shared.md", false)));
    EXPECT_TRUE(s.app().Dialogs().empty());
    // The B follows the A because the caret stayed where it was through both saves.
    EXPECT_EQ(ReadBytes(file), "ABmine\n");
}

// Writes the byte order mark and then the high byte of each unit before the low one: U+0023
// becomes 00 23 and U+00E9 becomes 00 E9. A character outside the basic plane goes out as its two
// surrogates.
std::string Utf16BigEndian(std::u16string_view text) {
    std::string bytes = "\xFE\xFF";
    for (const char16_t c : text) {
        bytes += static_cast<char>(c >> 8);
        bytes += static_cast<char>(c & 0xFF);
    }
    return bytes;
}

TEST_F(AppUsage, Utf16BigEndianWithCrIsSavedBackTheSameApartFromTheEdit) {
    const std::string folder = Folder("utf16be");
    const std::string file = folder + "/wide.md";
    WriteBytes(file, Utf16BigEndian(u"# Wide \u00E9t\u00E9\r\rBody line\r"));
    Session s(WindowsPath(file));
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.WaitForTitle(TitleFor(L"wide.md", false)));
    ASSERT_TRUE(Keys("ctrl+e"));
    ASSERT_TRUE(Type("X"));
    ASSERT_TRUE(s.WaitForTitle(TitleFor(L"wide.md", true)));
    ASSERT_TRUE(Keys("ctrl+s"));
    ASSERT_TRUE(s.WaitForTitle(TitleFor(L"wide.md", false)));
    // The expected bytes differ from the input by one unit, the X after the byte order mark.
    // Anything else, such as CR turned into CR LF or a switch to UTF-8, fails the comparison.
    const std::string expected = Utf16BigEndian(u"X# Wide \u00E9t\u00E9\r\rBody line\r");
    EXPECT_EQ(ReadBytes(file), expected);

    ASSERT_TRUE(Keys("ctrl+shift+s"));
    const HWND dialog = s.WaitForFileDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(s.AnswerFileDialog(dialog, TypedPath(folder + "/copy.md")));
    ASSERT_TRUE(s.WaitForTitle(TitleFor(L"copy.md", false)));
    EXPECT_EQ(ReadBytes(folder + "/copy.md"), expected) << "a new name keeps the encoding and line ends";
}

TEST_F(AppUsage, DroppingThreeFilesOpensOnlyTheFirst) {
    const std::string folder = Folder("drop");
    std::vector<std::string> files;
    for (const char* name : {"first.md", "second.md", "third.md"}) {
        // The order in this list is the order of the drop, so first.md is the file that must open.
        files.push_back(folder + "/" + name);
        WriteBytes(files.back(), std::string("# Heading of ") + name + "\n");
    }
    Session s(std::nullopt);
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.WaitForTitle(TitleFor(L"Untitled", false)));
    POINT header{300, 30};
    ClientToScreen(s.window(), &header);
    // The target window is found by a part of its title, which is why the test waits for the
    // Untitled title first.
    ASSERT_TRUE(DropFiles("Untitled", header, files)) << "the drop did not reach the window";
    EXPECT_TRUE(s.WaitForTitle(TitleFor(L"first.md", false))) << Narrow(s.app().Title());
    EXPECT_NE(TextOf(s.app().ReadingView()).find(L"Heading of first.md"), std::wstring::npos);
    ASSERT_TRUE(s.app().Settled());  // the drop has been handled to its end
    EXPECT_EQ(s.app().Title(), TitleFor(L"first.md", false)) << "a later file replaced the first";
    EXPECT_TRUE(s.app().Dialogs().empty());
}

TEST_F(AppUsage, FailedSavesKeepTheOldFileTheTextAndTheDirtyState) {
    const std::string full = Environment("WENDLE_FULL_DISK_DIR");
    const std::string readOnly = Environment("WENDLE_READONLY_DIR");
    // The test needs two mounted folders that the environment names, and it is skipped when either
    // is missing.
    if (full.empty() || readOnly.empty()) GTEST_SKIP() << "no small disk or read-only folder mounted";
    const std::string folder = full + "/app-usage";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/big.md";
    // The line is 45 bytes long, so the loop stops after 1093 of them at 49185 bytes, just over 48
    // KiB.
    std::string original;
    while (original.size() < 48 * 1024) original += "A line of the document that fills the disk.\r\n";
    WriteBytes(file, original);

    {
        // The session has a block of its own so that the program has ended before the folder is
        // removed below.
        Session s(WindowsPath(file));
        ASSERT_TRUE(s.ready());
        ASSERT_TRUE(s.WaitForTitle(TitleFor(L"big.md", false), 30s));
        // The document fits, a second copy of it (the temporary file) does not.
        const DiskFiller filler(folder, 16 * 1024);
        ASSERT_TRUE(Keys("ctrl+e"));
        ASSERT_TRUE(Type("Q"));
        ASSERT_TRUE(s.WaitForTitle(TitleFor(L"big.md", true)));

        ASSERT_TRUE(Keys("ctrl+s"));
        HWND box = s.WaitForMessageBox();
        ASSERT_NE(box, nullptr) << "no message for the full disk";
        EXPECT_EQ(MessageBoxText(box).rfind(L"Could not save the output file: ", 0), 0u)
            << Narrow(MessageBoxText(box));
        Screenshot(s.window(), 0, L"save-failed-full-disk.png");
        ASSERT_TRUE(ClickCentre(DialogButton(box, IDOK)));
        EXPECT_TRUE(s.Gone(box));
        // The old file must match byte for byte: a save that wrote straight into it would have
        // damaged it when the space ran out.
        EXPECT_EQ(ReadBytes(file), original) << "the old file changed";
        EXPECT_TRUE(TemporaryFilesIn(folder).empty()) << "a temporary file was left";
        EXPECT_EQ(s.app().Title(), TitleFor(L"big.md", true));
        // Q is the typed letter and A the first one of the original text, so "QA" shows that both
        // the edit and the document are still there.
        EXPECT_EQ(TextOf(s.app().Editor()).substr(0, 2), L"QA") << "the typed text is gone";

        // Save As into a folder where nothing can be created.
        ASSERT_TRUE(Keys("ctrl+shift+s"));
        const HWND dialog = s.WaitForFileDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(s.AnswerFileDialog(dialog, TypedPath(readOnly + "/big.md")));
        box = s.WaitForMessageBox();
        ASSERT_NE(box, nullptr) << "no message for the read-only folder";
        EXPECT_EQ(MessageBoxText(box).rfind(L"Could not create a file in this folder: ", 0), 0u)
            << Narrow(MessageBoxText(box));
        ASSERT_TRUE(ClickCentre(DialogButton(box, IDOK)));
        EXPECT_TRUE(s.Gone(box));
        // This expects the folder to be empty from the start; a file already lying there would
        // fail the test as well.
        EXPECT_TRUE(ListFolder(readOnly).empty());
        EXPECT_EQ(s.app().Title(), TitleFor(L"big.md", true)) << "the failed Save As renamed the document";
        EXPECT_EQ(TextOf(s.app().Editor()).substr(0, 2), L"QA");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace wendle
