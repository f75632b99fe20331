// The Format menu, Find and the exports used as a person uses them: real keys
// and clicks through the X server (xdotool), the system's Find dialog and
// file dialogs answered by their windows, results checked in the window and
// on disk, exported files read back with independent Linux readers.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cwctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/app_driver_win32.h"
#include "tests/support/linux_shell_win32.h"
#include "tests/support/test_files.h"

namespace wendle {
namespace {

using namespace std::chrono_literals;
using namespace testing;

constexpr wchar_t ProductSuffix[] = L" \u2014 Wendlesmarch Markdown";

std::wstring TitleFor(const std::wstring& name, bool dirty) {
    return name + (dirty ? L" *" : L"") + ProductSuffix;
}

// A control's text with each paragraph ended by a lone CR, as the program
// sees it (WM_GETTEXT gives CR LF).
std::wstring ControlText(HWND control) {
    std::wstring text = TextOf(control);
    for (std::size_t at = text.find(L"\r\n"); at != std::wstring::npos; at = text.find(L"\r\n", at + 1)) {
        text.erase(at + 1, 1);
    }
    return text;
}

std::string Shown(const std::wstring& text) {
    std::string out;
    for (const wchar_t c : text) out += c == L'\r' ? std::string("\\r") : std::string(1, c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

bool SelectionIs(const App& app, HWND view, LONG start, LONG end) {
    return PollUntil([&] {
        const CHARRANGE range = app.Selection(view);
        return range.cpMin == start && range.cpMax == end;
    }, 5s);
}

std::string SelectionText(const App& app, HWND view) {
    const CHARRANGE range = app.Selection(view);
    return std::to_string(range.cpMin) + "-" + std::to_string(range.cpMax);
}

// Where needle starts in text, ignoring ASCII letter case unless asked not to.
std::vector<LONG> Occurrences(const std::wstring& text, const std::wstring& needle, bool matchCase) {
    const auto fold = [matchCase](wchar_t c) {
        return matchCase ? c : static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
    };
    std::vector<LONG> found;
    for (std::size_t at = 0; at + needle.size() <= text.size(); ++at) {
        if (std::equal(needle.begin(), needle.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                       [&](wchar_t a, wchar_t b) { return fold(a) == fold(b); })) {
            found.push_back(static_cast<LONG>(at));
        }
    }
    return found;
}

// What an independent reader finds in an exported file: pdftotext for PDF,
// python-docx (through the Word tests' summary script) for .docx.
std::string ReadBack(const std::string& exported) {
    const std::string out = exported + ".txt";
    const std::string source = Environment("WENDLE_SOURCE_DIR");
    const bool pdf = exported.size() > 4 && exported.substr(exported.size() - 4) == ".pdf";
    const std::string command = pdf ? "pdftotext '" + exported + "' '" + out + "'"
                                    : "/usr/bin/python3 '" + source + "/tests/docx/read_docx.py' '" + exported + "' > '" + out + "'";
    if (!RunLinuxShell(command, 60s)) return "(the reader failed: " + command + ")";
    return ReadBytes(out);
}

bool MenuShown() {
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w != nullptr;
         w = FindWindowExW(nullptr, w, L"#32768", nullptr)) {
        if (IsWindowVisible(w)) return true;
    }
    return false;
}

void Screenshot(HWND window, const wchar_t* name) {
    PaintPending(window);
    SaveScreenshot(CaptureScreen(AroundWindow(window, 0)), name);
}

bool Gone(HWND window) {
    return PollUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, 10s);
}

class EditingUsage : public ::testing::Test {
protected:
    void SetUp() override {
        if (!RunningUnderWine()) GTEST_SKIP() << "drives the program through xdotool under Wine and Xvfb";
        if (!Xdo("version")) GTEST_SKIP() << "xdotool is not installed";
    }

    // The program started on a new file holding text, its main window shown.
    bool Start(const std::string& folderName, const std::string& fileName, const std::string& text) {
        folder_ = FreshFolder("editing-usage/" + folderName);
        WriteBytes(folder_ + "/" + fileName, text);
        app_.emplace(WindowsPath(folder_ + "/" + fileName));
        return app_->started() && app_->MainWindow() != nullptr &&
               PollUntil([&] { return app_->Title() == TitleFor(std::wstring(fileName.begin(), fileName.end()), false); });
    }

    std::optional<App> app_;
    std::string folder_;
};

TEST_F(EditingUsage, FormatCommandsFromKeysAndTheMenuAreEachUndoneInOneStep) {
    ASSERT_TRUE(Start("format", "format.md", "one two\n\nthree\n"));
    App& app = *app_;
    const HWND editor = app.Editor();
    const HWND reading = app.ReadingView();
    const std::wstring original = L"one two\r\rthree\r";
    ASSERT_TRUE(IsShown(reading));

    struct Step {
        const char* what;
        const char* select;   // keys that place the caret or selection in the editor
        const char* command;  // the command's keys
        const wchar_t* text;  // the editor's text afterwards
        CHARRANGE after;      // and its selection
    };
    const Step steps[]{
        // Given in the Reading view: the source comes up, the caret between the pairs.
        {"Ctrl+B from the Reading view", nullptr, "ctrl+b", L"****one two\r\rthree\r", {2, 2}},
        {"Ctrl+B on a line", "ctrl+Home shift+End", "ctrl+b", L"**one two**\r\rthree\r", {2, 9}},
        {"Ctrl+I", "ctrl+Home shift+End", "ctrl+i", L"*one two*\r\rthree\r", {1, 8}},
        {"Ctrl+K selects the address", "ctrl+Home shift+End", "ctrl+k", L"[one two](https://)\r\rthree\r", {10, 18}},
        {"Code Block on a word", "ctrl+Home ctrl+Right shift+End", "alt+o k", L"one \r```\rtwo\r```\r\r\rthree\r",
         {9, 12}},
        // Two lines picked with Shift+Down end just after the second line's CR.
        {"Numbered List from the menu", "ctrl+Home shift+Down shift+Down", "alt+o n", L"1. one two\r2. \rthree\r",
         {0, 14}},
        // ("&Block Quote" shares its mnemonic with "&Bold", which Wine's menus
        // then choose at once; it is reached with the arrow keys below.)
        {"Task List from the menu", "ctrl+Home Down Down", "alt+o t", L"one two\r\r- [ ] three\r", {20, 20}},
        {"Ctrl+2 on a line", "ctrl+Home Down Down", "ctrl+2", L"one two\r\r## three\r", {17, 17}},
        {"Ctrl+1 over all three lines", "ctrl+Home shift+Down shift+Down shift+End", "ctrl+1",
         L"# one two\r# \r# three\r", {0, 20}},
        {"Heading 3 from the menu", "ctrl+Home", "alt+o 3", L"### one two\r\rthree\r", {11, 11}},
        {"Strikethrough from the menu", "ctrl+Home shift+End", "alt+o s", L"~~one two~~\r\rthree\r", {2, 9}},
        {"Inline Code from the menu", "ctrl+Home shift+End", "alt+o c", L"`one two`\r\rthree\r", {1, 8}},
        {"Bulleted List from the menu", "ctrl+Home", "alt+o u", L"- one two\r\rthree\r", {9, 9}},
        // Block Quote, the menu's last item, reached with the arrow keys.
        {"Block Quote from the menu", "ctrl+Home", "alt+o Up Return", L"> one two\r\rthree\r", {9, 9}},
    };
    for (const Step& step : steps) {
        if (step.select != nullptr) {
            ASSERT_TRUE(Keys(step.select)) << step.what;
        }
        ASSERT_TRUE(Keys(step.command)) << step.what;
        EXPECT_TRUE(PollUntil([&] { return ControlText(editor) == step.text; }, 5s))
            << step.what << ": " << Shown(ControlText(editor));
        EXPECT_TRUE(IsShown(editor) && !IsShown(reading)) << step.what;
        EXPECT_TRUE(SelectionIs(app, editor, step.after.cpMin, step.after.cpMax))
            << step.what << ": selection " << SelectionText(app, editor);
        if (step.command == std::string("alt+o n")) Screenshot(app.MainWindow(), L"format-numbered-list.png");
        ASSERT_TRUE(Keys("ctrl+z")) << step.what;
        EXPECT_TRUE(PollUntil([&] { return ControlText(editor) == original; }, 5s))
            << step.what << ", one Undo: " << Shown(ControlText(editor));
    }
    EXPECT_EQ(ReadBytes(folder_ + "/format.md"), "one two\n\nthree\n");
}

// The Find dialog's controls, by the ids of the system's template.
struct FindDialog {
    HWND window = nullptr;
    HWND what() const { return GetDlgItem(window, edt1); }
    bool matchCase() const { return SendMessageW(GetDlgItem(window, chx2), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    bool up() const { return SendMessageW(GetDlgItem(window, rad1), BM_GETCHECK, 0, 0) == BST_CHECKED; }
};

TEST_F(EditingUsage, FindSearchesTheShownViewWrapsBothWaysAndReportsNoMatch) {
    ASSERT_TRUE(Start("find", "find.md",
                      "# Title\n\nalpha beta gamma\n\nBeta again\n\nmore beta\n\nlast beta\n"));
    App& app = *app_;
    const HWND main = app.MainWindow();
    const HWND reading = app.ReadingView();
    const HWND editor = app.Editor();

    // The rendered text, not the Markdown source, is searched in the Reading view.
    const std::wstring shown = ControlText(reading);
    const std::vector<LONG> any = Occurrences(shown, L"beta", false);
    ASSERT_EQ(any.size(), 4u) << Shown(shown);
    const LONG alpha = any[0], capital = any[1], more = any[2], last = any[3];
    const auto selected = [&](LONG at) { return SelectionIs(app, reading, at, at + 4); };

    ASSERT_TRUE(Keys("ctrl+f"));
    FindDialog find{app.WaitForDialog(L"Find")};
    ASSERT_NE(find.window, nullptr) << "no Find dialog";
    EXPECT_EQ(GetWindow(find.window, GW_OWNER), main);
    EXPECT_EQ(TextOf(find.what()), L"") << "nothing was selected to seed it";
    EXPECT_FALSE(find.matchCase());
    EXPECT_FALSE(find.up());

    ASSERT_TRUE(Type("beta"));
    // Down through every match, ignoring case, and round to the first again.
    for (const LONG expected : {alpha, capital, more, last, alpha}) {
        ASSERT_TRUE(Keys("Return"));
        EXPECT_TRUE(selected(expected)) << "expected " << expected << ", selection " << SelectionText(app, reading);
    }
    Screenshot(main, L"find-dialog-reading-view.png");

    // Match case skips "Beta".
    ASSERT_TRUE(Keys("alt+c"));
    EXPECT_TRUE(PollUntil([&] { return find.matchCase(); }, 5s));
    ASSERT_TRUE(Keys("Return"));
    EXPECT_TRUE(selected(more)) << SelectionText(app, reading);
    // Up, and round from the top to the end.
    ASSERT_TRUE(Keys("alt+u"));
    EXPECT_TRUE(PollUntil([&] { return find.up(); }, 5s));
    for (const LONG expected : {alpha, last, more, alpha}) {
        ASSERT_TRUE(Keys("Return"));
        EXPECT_TRUE(selected(expected)) << "expected " << expected << ", selection " << SelectionText(app, reading);
    }

    // F3 in the main window searches down with the dialog's Match case: from
    // the first match the next one is "more" (up would give "last", any case "Beta").
    RECT header{};
    GetWindowRect(app.OpenButton(), &header);
    ASSERT_TRUE(ClickAt({header.left - 200, (header.top + header.bottom) / 2}));
    EXPECT_TRUE(PollUntil([&] { return app.Focus() == reading; }, 5s));
    ASSERT_TRUE(Keys("F3"));
    EXPECT_TRUE(selected(more)) << SelectionText(app, reading);

    // Ctrl+F again brings the focus back into the open dialog; there is still one.
    ASSERT_TRUE(Keys("ctrl+f"));
    EXPECT_TRUE(PollUntil([&] { return IsChild(find.window, app.Focus()) != FALSE; }, 5s));
    int dialogs = 0;
    for (HWND dialog : app.Dialogs()) dialogs += TextOf(dialog) == L"Find" ? 1 : 0;
    EXPECT_EQ(dialogs, 1);

    // Nothing anywhere: a message over the dialog, the selection kept. The
    // label's mnemonic takes the focus to the search text and selects it.
    ASSERT_TRUE(Keys("alt+n"));
    ASSERT_TRUE(Type("zzz"));
    ASSERT_TRUE(Keys("Return"));
    const HWND box = app.WaitForDialog(L"Wendlesmarch Markdown");
    ASSERT_NE(box, nullptr) << "no message for a search without matches";
    EXPECT_EQ(MessageBoxText(box), L"No matches for \u201Czzz\u201D.");
    EXPECT_EQ(GetWindow(box, GW_OWNER), find.window);
    Screenshot(main, L"find-no-matches.png");
    ASSERT_TRUE(ClickCentre(DialogButton(box, IDOK)));
    EXPECT_TRUE(Gone(box));
    EXPECT_TRUE(selected(more));

    ASSERT_TRUE(ClickCentre(DialogButton(find.window, IDCANCEL)));
    EXPECT_TRUE(Gone(find.window));

    // The source view: a word selected there seeds the dialog, which opens
    // fresh (down, any case).
    ASSERT_TRUE(Keys("ctrl+e"));
    ASSERT_TRUE(PollUntil([&] { return IsShown(editor); }, 5s));
    const std::wstring source = ControlText(editor);
    const std::vector<LONG> inSource = Occurrences(source, L"beta", false);
    ASSERT_EQ(inSource.size(), 4u);
    ASSERT_TRUE(Keys("ctrl+Home Right Right shift+End"));
    ASSERT_TRUE(SelectionIs(app, editor, 2, 7));
    ASSERT_TRUE(Keys("ctrl+f"));
    find = FindDialog{app.WaitForDialog(L"Find")};
    ASSERT_NE(find.window, nullptr);
    EXPECT_EQ(TextOf(find.what()), L"Title");
    EXPECT_FALSE(find.matchCase());
    EXPECT_FALSE(find.up());
    ASSERT_TRUE(Keys("alt+n"));
    ASSERT_TRUE(Type("beta"));
    ASSERT_TRUE(Keys("Return"));
    EXPECT_TRUE(SelectionIs(app, editor, inSource[0], inSource[0] + 4)) << SelectionText(app, editor);
    ASSERT_TRUE(Keys("alt+u Return"));
    EXPECT_TRUE(SelectionIs(app, editor, inSource[3], inSource[3] + 4)) << "up from the first wraps to the last";
    ASSERT_TRUE(ClickCentre(DialogButton(find.window, IDCANCEL)));
    EXPECT_TRUE(Gone(find.window));
    EXPECT_EQ(app.Title(), TitleFor(L"find.md", false)) << "searching changed the document";
}

// A file dialog: a dialog of the program that is not one of its message boxes.
HWND WaitForFileDialog(const App& app) {
    HWND found = nullptr;
    PollUntil([&] {
        for (HWND dialog : app.Dialogs()) {
            if (TextOf(dialog) != L"Wendlesmarch Markdown") found = dialog;
        }
        return found != nullptr;
    });
    return found;
}

bool OffersName(HWND dialog, const std::wstring& name) {
    for (const Child& child : ChildrenOf(dialog)) {
        if (lstrcmpiW(child.className.c_str(), L"Edit") == 0 && TextOf(child.handle) == name) return true;
    }
    return false;
}

bool AnswerFileDialog(HWND dialog, const std::string& path) {
    return dialog != nullptr && Keys("ctrl+a") && Type(Narrow(WindowsPath(path))) && Keys("Return");
}

std::vector<std::string> TemporaryFilesIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const std::string& name : ListFolder(folder)) {
        if (name.rfind(".wendle-", 0) == 0) found.push_back(name);
    }
    return found;
}

TEST_F(EditingUsage, ExportsWriteTheEditorsTextAndLeaveTheDocumentAsItWas) {
    ASSERT_TRUE(Start("export", "stale.md", "# Stale\n\nOld text.\n"));
    App& app = *app_;
    const HWND reading = app.ReadingView();

    // An edit not yet shown in the Reading view: the export takes the editor's text.
    ASSERT_TRUE(Keys("ctrl+e ctrl+End"));
    ASSERT_TRUE(Type("New words."));
    ASSERT_TRUE(PollUntil([&] { return app.Title() == TitleFor(L"stale.md", true); }, 5s));
    ASSERT_TRUE(Keys("alt+f e p"));
    HWND dialog = WaitForFileDialog(app);
    ASSERT_NE(dialog, nullptr) << "no save dialog for PDF";
    EXPECT_TRUE(OffersName(dialog, L"stale")) << "the suggested name is the document's stem";
    Screenshot(dialog, L"export-pdf-dialog.png");
    ASSERT_TRUE(AnswerFileDialog(dialog, folder_ + "/stale.pdf"));
    ASSERT_TRUE(PollUntil([&] { return Exists(folder_ + "/stale.pdf"); }, 30s));
    EXPECT_TRUE(Gone(dialog));
    EXPECT_TRUE(TemporaryFilesIn(folder_).empty());
    const std::string pdfText = ReadBack(folder_ + "/stale.pdf");
    EXPECT_NE(pdfText.find("Stale"), std::string::npos) << pdfText;
    EXPECT_NE(pdfText.find("New words."), std::string::npos) << pdfText;
    EXPECT_EQ(app.Title(), TitleFor(L"stale.md", true)) << "the export changed the title";
    EXPECT_EQ(ReadBytes(folder_ + "/stale.md"), "# Stale\n\nOld text.\n");
    EXPECT_EQ(ControlText(reading).find(L"New words."), std::wstring::npos) << "the Reading view was refreshed";

    // Cancel: nothing written, nothing said.
    ASSERT_TRUE(Keys("alt+f e m"));
    dialog = WaitForFileDialog(app);
    ASSERT_NE(dialog, nullptr) << "no save dialog for Word";
    ASSERT_TRUE(Keys("Escape"));
    EXPECT_TRUE(Gone(dialog));
    ASSERT_TRUE(app.Settled());
    EXPECT_TRUE(app.Dialogs().empty());
    EXPECT_FALSE(Exists(folder_ + "/stale.docx"));

    // A never-saved document: the dialog offers "Untitled"; the Export button's
    // popup leads to the same command.
    ASSERT_TRUE(Keys("ctrl+n"));
    HWND prompt = app.WaitForDialog(L"Wendlesmarch Markdown");
    ASSERT_NE(prompt, nullptr) << "no save prompt for the edited document";
    ASSERT_TRUE(ClickCentre(DialogButton(prompt, IDNO)));
    ASSERT_TRUE(PollUntil([&] { return app.Title() == TitleFor(L"Untitled", false); }, 5s));
    ASSERT_TRUE(Type("# Fresh export"));
    ASSERT_TRUE(Keys("Return Return"));
    ASSERT_TRUE(Type("Typed words only."));
    ASSERT_TRUE(ClickCentre(app.ExportButton()));
    ASSERT_TRUE(PollUntil(MenuShown, 5s)) << "no popup at the Export button";
    ASSERT_TRUE(Keys("Down Return"));
    dialog = WaitForFileDialog(app);
    ASSERT_NE(dialog, nullptr) << "no save dialog from the Export button";
    EXPECT_TRUE(OffersName(dialog, L"Untitled"));
    ASSERT_TRUE(AnswerFileDialog(dialog, folder_ + "/fresh.docx"));
    ASSERT_TRUE(PollUntil([&] { return Exists(folder_ + "/fresh.docx"); }, 30s));
    EXPECT_TRUE(Gone(dialog));
    const std::string wordText = ReadBack(folder_ + "/fresh.docx");
    EXPECT_NE(wordText.find("P Heading 1 Fresh export\n"), std::string::npos) << wordText;
    EXPECT_NE(wordText.find("Typed words only."), std::string::npos) << wordText;
    EXPECT_EQ(wordText.find("ERROR"), std::string::npos) << wordText;
    EXPECT_EQ(app.Title(), TitleFor(L"Untitled", true));
}

TEST_F(EditingUsage, AFailedExportKeepsTheOldFileAndSaysWhy) {
    const std::string full = Environment("WENDLE_FULL_DISK_DIR");
    if (full.empty()) GTEST_SKIP() << "no small disk mounted";
    const std::string folder = full + "/editing-usage";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    WriteBytes(folder + "/report.md", "# Report\n\nSome text for the export.\n");
    {
        App app(WindowsPath(folder + "/report.md"));
        ASSERT_TRUE(app.started() && app.MainWindow() != nullptr);
        ASSERT_TRUE(PollUntil([&] { return app.Title() == TitleFor(L"report.md", false); }));
        // A first export while the disk has room: the old file.
        ASSERT_TRUE(Keys("alt+f e p"));
        HWND dialog = WaitForFileDialog(app);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(AnswerFileDialog(dialog, folder + "/report.pdf"));
        ASSERT_TRUE(PollUntil([&] { return Exists(folder + "/report.pdf"); }, 30s));
        ASSERT_TRUE(Gone(dialog));
        ASSERT_TRUE(app.Settled());
        ASSERT_TRUE(app.Dialogs().empty()) << "the first export reported a problem";
        const std::string old = ReadBytes(folder + "/report.pdf");

        // Nothing the size of an export fits any more.
        const DiskFiller filler(folder, 2 * 1024);
        ASSERT_TRUE(Keys("alt+f e p"));
        dialog = WaitForFileDialog(app);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(AnswerFileDialog(dialog, folder + "/report.pdf"));
        // The dialog asks before replacing the old export.
        HWND replace = nullptr;
        PollUntil([&] {
            for (HWND d : app.Dialogs()) {
                if (d != dialog) replace = d;
            }
            return replace != nullptr;
        }, 10s);
        ASSERT_NE(replace, nullptr) << "no question before replacing report.pdf";
        ASSERT_TRUE(ClickCentre(DialogButton(replace, IDYES)));
        const HWND box = app.WaitForDialog(L"Wendlesmarch Markdown", 30s);
        ASSERT_NE(box, nullptr) << "no message for the failed export";
        EXPECT_FALSE(MessageBoxText(box).empty());
        Screenshot(app.MainWindow(), L"export-failed-full-disk.png");
        ASSERT_TRUE(ClickCentre(DialogButton(box, IDOK)));
        EXPECT_TRUE(Gone(box));
        EXPECT_EQ(ReadBytes(folder + "/report.pdf"), old) << "the old export changed";
        EXPECT_TRUE(TemporaryFilesIn(folder).empty()) << "a temporary file was left";
        EXPECT_EQ(app.Title(), TitleFor(L"report.md", false));
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace wendle
