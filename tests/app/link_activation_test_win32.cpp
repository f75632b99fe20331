// Link clicks in a main window created inside the test process, where the
// link's notification can be sent as the Reading view sends it and the
// window's state read back.
#include <windows.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/link_activation_win32.h"
#include "app/main_window_win32.h"
#include "app/startup_win32.h"
#include "app/text_range2_win32.h"
#include "tests/support/test_files.h"

namespace wendle {
namespace {

using namespace std::chrono_literals;

// Tests the condition before the clock, so it runs at least once even with a zero timeout. The
// wait sleeps without handling messages, so it suits conditions that change outside this thread.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(25ms);
    }
    return true;
}

// Resolves a path against the current folder into the absolute, backslashed form that
// document.path is compared with. The file need not exist. The casts hold because wchar_t is 16
// bits wide on Windows.
std::u16string FullPath(const std::string& path) {
    const std::u16string relative = testing::Utf16Path(path);
    wchar_t full[MAX_PATH]{};
    GetFullPathNameW(reinterpret_cast<const wchar_t*>(relative.c_str()), MAX_PATH, full, nullptr);
    return std::u16string(reinterpret_cast<const char16_t*>(full));
}

CHARRANGE SelectionOf(HWND view) {
    CHARRANGE range{};
    SendMessageW(view, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return range;
}

// Equal start and end place the caret and leave nothing selected.
void Select(HWND view, LONG start, LONG end) {
    CHARRANGE range{start, end};
    SendMessageW(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

// Each test gets its own main window, while the rich-edit library and the window class are set up
// once for the suite, since registering the same class twice fails.
class LinkActivation : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Loading this library registers the rich-edit window class, so it has to happen before a
        // window with such a control is created. It is not released, which keeps the class
        // available to later tests.
        LoadLibraryExW(L"msftedit.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        RegisterMainWindowClass(GetModuleHandleW(nullptr));
    }
    ~LinkActivation() override {
        // The window goes first, while main, whose state it uses, is still alive: members are
        // destroyed only after this body.
        if (main.window != nullptr) DestroyWindow(main.window);
        MSG quit{};
        // A quit message left in the thread's queue would end the next message loop run by a later
        // test.
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    void Show(std::u16string_view markdown, std::u16string path = {}) {
        DocumentText text;
        text.text = markdown;
        main.DisplayDocument(std::move(text), std::move(path), DocumentView::Reading);
    }

    // Builds the notification a rich-edit control sends its parent for a mouse message over a
    // link. The returned value is the window's answer: 1 when it took the click, 0 when the
    // control should go on handling it.
    LRESULT SendLinkNotification(UINT mouseMessage, CHARRANGE range) {
        const HWND view = main.controls.readingView;
        ENLINK link{};
        link.nmhdr.hwndFrom = view;
        link.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(view));
        link.nmhdr.code = EN_LINK;
        link.msg = mouseMessage;
        link.chrg = range;
        return SendMessageW(main.window, WM_NOTIFY, link.nmhdr.idFrom, reinterpret_cast<LPARAM>(&link));
    }

    MainWindow main{GetModuleHandleW(nullptr)};
    // Must stay below main, because members are initialized in order of declaration and this call
    // uses main.
    HWND window = CreateMainWindow(main);
};

TEST_F(LinkActivation, OnlyAButtonReleaseWithNothingSelectedFollowsTheLink) {
    ASSERT_NE(window, nullptr);
    Show(u"Read [the guide](#guide) first.\n\n# Guide\n");
    const HWND view = main.controls.readingView;
    Select(view, 2, 2);
    // In the visible text, 5 to 14 covers the words "the guide".
    EXPECT_EQ(SendLinkNotification(WM_LBUTTONUP, {5, 14}), 1);
    EXPECT_EQ(SendLinkNotification(WM_LBUTTONDOWN, {5, 14}), 0);
    EXPECT_EQ(SendLinkNotification(WM_MOUSEMOVE, {5, 14}), 0);
    // The end of a drag that selected text across the link.
    Select(view, 0, 9);
    EXPECT_EQ(SendLinkNotification(WM_LBUTTONUP, {5, 14}), 0);
    // Following the link would have moved the selection to the heading, so the untouched end at 9
    // shows that it was not followed.
    EXPECT_EQ(SelectionOf(view).cpMax, 9);
}

TEST_F(LinkActivation, HeadingLinksSelectTheHeadingTextsFirstOccurrence) {
    ASSERT_NE(window, nullptr);
    // The table of contents names the heading before the heading itself.
    Show(u"Contents: Setup and more.\n\n# Intro\n\ntext\n\n# Setup\n\n## Setup\n");
    const HWND view = main.controls.readingView;
    const std::u16string shown = GetControlText(view);
    const auto first = static_cast<LONG>(shown.find(u"Setup"));
    // Also catches a missing word, since npos becomes -1 in a LONG.
    ASSERT_GT(first, 0);

    ActivateLink(main, u"#setup");
    EXPECT_EQ(SelectionOf(view).cpMin, first);
    // Setup has five letters, so the selection covers the whole word.
    EXPECT_EQ(SelectionOf(view).cpMax, first + 5);

    const auto intro = static_cast<LONG>(shown.find(u"Intro"));
    ActivateLink(main, u"#intro");
    EXPECT_EQ(SelectionOf(view).cpMin, intro);

    // Slugs are lower case, so a capital never matches; nor does a missing one.
    for (const std::u16string_view target : {u"#Setup", u"#missing", u"#"}) {
        // The caret at 1 serves as a marker: a link that is not followed must leave it there.
        Select(view, 1, 1);
        ActivateLink(main, target);
        EXPECT_EQ(SelectionOf(view).cpMin, 1);
        EXPECT_EQ(SelectionOf(view).cpMax, 1);
    }
}

TEST_F(LinkActivation, RelativeMarkdownLinksOpenFilesBesideTheDocument) {
    ASSERT_NE(window, nullptr);
    const std::string root = testing::FreshFolder("link_activation");
    std::filesystem::create_directories(root + "/docs");
    testing::WriteBytes(root + "/docs/plan.md", "# Plan\n\n[other](other.MD#part)\n");
    testing::WriteBytes(root + "/docs/other.MD", "# Other\n");
    testing::WriteBytes(root + "/notes.md", "# Notes\n");
    testing::WriteBytes(root + "/docs/picture.png", "not a picture");
    const std::u16string plan = FullPath(root + "/docs/plan.md");

    main.OpenPath(plan);
    ASSERT_EQ(main.document.path, plan);
    // The fragment is cut off before the file is looked up, and the capital extension still counts
    // as Markdown.
    ActivateLink(main, u"other.MD#part");
    EXPECT_EQ(main.document.path, FullPath(root + "/docs/other.MD"));
    // Checks the parsed content as well, so a changed path alone would not pass.
    EXPECT_EQ(PlainText(main.document.blocks.at(0).inlines), u"Other");

    // Links resolve against the open document's folder, so the plan is opened again after each
    // link that led away from it.
    main.OpenPath(plan);
    ActivateLink(main, u"../notes.md");
    EXPECT_EQ(main.document.path, FullPath(root + "/notes.md"));

    main.OpenPath(plan);
    // picture.png does exist, so its refusal cannot come from a missing file.
    for (const std::u16string_view ignored : {u"picture.png", u"guide.pdf", u"C:\\elsewhere\\x.md"}) {
        ActivateLink(main, ignored);
        EXPECT_EQ(main.document.path, plan);
    }

    // An untitled document has no folder to start from.
    Show(u"[notes](notes.md)\n");
    ActivateLink(main, u"notes.md");
    EXPECT_EQ(main.document.path, u"");
}

// Points Wine's browser and mailer at a script that writes down what it was
// given, and puts the old settings back.
class RecordedBrowser {
public:
    RecordedBrowser() {
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\WineBrowser", 0, nullptr, 0, KEY_READ | KEY_WRITE,
                        nullptr, &key_, nullptr);
        const std::string script = testing::Environment("WENDLE_SOURCE_DIR") + "/tests/app/link_recorder.sh";
        const std::wstring value(script.begin(), script.end());
        for (const wchar_t* name : {L"Browsers", L"Mailers"}) {
            wchar_t old[1024]{};
            DWORD size = sizeof old;
            // The old value has to be read before it is overwritten below. A failed read is kept
            // as nullopt, which tells the destructor to delete the value instead of restoring it.
            saved_.push_back({name, RegQueryValueExW(key_, name, nullptr, nullptr, reinterpret_cast<BYTE*>(old),
                                                     &size) == ERROR_SUCCESS
                                        ? std::optional<std::wstring>(old)
                                        : std::nullopt});
            // The registry counts bytes, and a string's size includes its terminating null.
            RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        }
    }
    ~RecordedBrowser() {
        for (const auto& [name, old] : saved_) {
            if (old) {
                RegSetValueExW(key_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(old->c_str()),
                               static_cast<DWORD>((old->size() + 1) * sizeof(wchar_t)));
            } else {
                RegDeleteValueW(key_, name.c_str());
            }
        }
        RegCloseKey(key_);
    }
    // A copy would restore the settings and close the key a second time.
    RecordedBrowser(const RecordedBrowser&) = delete;
    RecordedBrowser& operator=(const RecordedBrowser&) = delete;

private:
    HKEY key_ = nullptr;
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved_;
};

TEST_F(LinkActivation, WebAndMailLinksGoToTheSystemsHandler) {
    ASSERT_NE(window, nullptr);
    if (!testing::RunningUnderWine()) GTEST_SKIP() << "the recorder stands in for Wine's browser only";
    const std::string record = testing::Environment("WENDLE_LINK_RECORD");
    ASSERT_FALSE(record.empty()) << "WENDLE_LINK_RECORD names the recorder's file";
    // Lines left by an earlier run could otherwise satisfy the check.
    std::filesystem::remove(record);
    // Has to live until the end of the test, because the handlers start on their own time and look
    // up these settings then.
    const RecordedBrowser browser;

    Show(u"[site](https://example.org/page?q=1#frag)\n");
    ActivateLink(main, u"https://example.org/\tx");  // a tab disqualifies any target
    ActivateLink(main, u"https://example.org/page?q=1#frag");
    ActivateLink(main, u"MAILTO:someone@example.org");
    ActivateLink(main, u"ftp://example.org/file.md");  // another scheme: ignored
    // Wine's handler writes the scheme in lower case; the two may start in
    // either order.
    const std::set<std::string> expected{"https://example.org/page?q=1#frag", "mailto:someone@example.org"};
    // A set ignores both the order of arrival and repeated lines.
    std::set<std::string> got;
    const auto readRecord = [&] {
        // The file is read afresh on each poll, since it may have been caught half written.
        got.clear();
        std::istringstream lines(testing::Exists(record) ? testing::ReadBytes(record) : std::string());
        for (std::string line; std::getline(lines, line);) {
            for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            got.insert(line);
        }
        return got.size() >= expected.size();
    };
    EXPECT_TRUE(PollUntil(readRecord));
    std::this_thread::sleep_for(500ms);  // and nothing more arrives
    // Without this second reading, got would still hold the earlier snapshot and a late, unwanted
    // line, such as the ftp link, would go unnoticed.
    readRecord();
    EXPECT_EQ(got, expected);
}

TEST_F(LinkActivation, TheTargetIsReadBackFromTheReadingViewsField) {
    ASSERT_NE(window, nullptr);
    Show(u"See [the site](https://example.org/a?b) now.\n");
    const HWND view = main.controls.readingView;
    const std::u16string shown = GetControlText(view);
    const auto at = shown.find(u"the site");
    if (at == std::u16string::npos) GTEST_SKIP() << "this rich-edit control drops the text of hyperlink fields";
    const auto start = static_cast<LONG>(at);
    // "the site" is eight characters long, hence start + 8.
    const std::u16string target = LinkTargetAt(view, {start, start + 8});
    if (target.empty() && testing::RunningUnderWine()) GTEST_SKIP() << "this rich-edit control has no ITextRange2::GetURL";
    EXPECT_EQ(target, u"https://example.org/a?b");
    EXPECT_EQ(LinkTargetAt(view, {0, 3}), u"");  // plain text has no link
}

#if defined(__GNUC__) && !defined(_MSC_VER)
// Wine offers no ITextRange2, so the declaration for the mingw headers is
// checked against the interface's published layout instead: GetURL is slot
// 84 (IUnknown 3, IDispatch 4, ITextRange 51, ITextSelection 10, then the 16
// methods of ITextRange2 before it). In this ABI a pointer to a virtual
// member holds 1 + the slot's byte offset in the vtable.
TEST(TextRange2, GetUrlSitsInThePublishedVtableSlot) {
    const auto member = &TextRange2::GetURL;
    std::uintptr_t raw = 0;
    // Keeps the copy below from reading past the end of the member pointer.
    static_assert(sizeof member >= sizeof raw);
    std::memcpy(&raw, &member, sizeof raw);
    // With 8-byte pointers slot 84 is stored as 1 + 84 × 8 = 673, and (673 - 1) / 8 gives 84
    // again.
    EXPECT_EQ((raw - 1) / sizeof(void*), 84u);
}
#endif

}  // namespace
}  // namespace wendle
