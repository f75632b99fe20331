// The Windows base: handle owners, the wide-string views, the two error forms
// built from real Windows codes, and the window procedure's failure results.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "text/errors.h"
#include "text/unique_handle_win32.h"
#include "text/wide_text_win32.h"
#include "text/window_procedure_win32.h"

namespace wendle {
namespace {

// Holds a live handle, hands it on by move without freeing it, and frees it
// exactly on reset.
template <typename Owner, typename Alive>
void ExpectOwnerFrees(const char* kind, Owner owner, Alive alive) {
    SCOPED_TRACE(kind);
    // An ASSERT in a void helper returns from the helper alone, so a kind that could not be
    // created fails here and the test goes on to the next kind.
    ASSERT_TRUE(owner);
    const auto raw = owner.get();
    EXPECT_TRUE(alive(raw));
    // From here the handle passes through three owners: the parameter, moved, assigned. After each
    // move the source must be empty, or two destructors would free one handle.
    Owner moved(std::move(owner));
    EXPECT_FALSE(owner);
    EXPECT_EQ(moved.get(), raw);
    // Starts empty, so the move assignment has nothing of its own to free. The raw handle must
    // still be alive after it.
    Owner assigned;
    assigned = std::move(moved);
    EXPECT_FALSE(moved);
    EXPECT_TRUE(alive(raw));
    assigned.reset();
    EXPECT_FALSE(assigned);
    // Asked straight after reset(), because Windows may give a freed handle value to an object
    // created later, which would then look like this one.
    EXPECT_FALSE(alive(raw));
}

// GetHandleInformation fails for a closed handle. The flags are required as an output and are not
// looked at.
bool HandleAlive(HANDLE handle) {
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != 0;
}

// GetObjectType gives 0 for a handle that is no longer a GDI object. It also knows memory device
// contexts, so one check serves fonts, brushes, pens, bitmaps and contexts.
bool GdiAlive(HGDIOBJ object) { return GetObjectType(object) != 0; }

TEST(WindowsBase, EveryOwnerFreesItsKindOnce) {
    const std::string folder = testing::FreshFolder("windows-base-owners");
    const std::u16string path = testing::Utf16Path(folder + "/held.bin");
    ExpectOwnerFrees("file",
                     UniqueFile(CreateFileW(WideText(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr)),
                     HandleAlive);
    // CreateEventW reports failure with null where CreateFileW gives INVALID_HANDLE_VALUE, which
    // is why files and other kernel objects have separate owners.
    ExpectOwnerFrees("kernel", UniqueKernelHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
                     HandleAlive);
    ExpectOwnerFrees("font",
                     UniqueFont(CreateFontW(-12, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                            DEFAULT_PITCH, L"Segoe UI")),
                     GdiAlive);
    ExpectOwnerFrees("brush", UniqueBrush(CreateSolidBrush(RGB(1, 2, 3))), GdiAlive);
    ExpectOwnerFrees("pen", UniquePen(CreatePen(PS_SOLID, 1, RGB(1, 2, 3))), GdiAlive);
    ExpectOwnerFrees("bitmap", UniqueBitmap(CreateBitmap(4, 4, 1, 32, nullptr)), GdiAlive);
    ExpectOwnerFrees("memory dc", UniqueMemoryDc(CreateCompatibleDC(nullptr)), GdiAlive);
    ExpectOwnerFrees("menu", UniqueMenu(CreateMenu()), [](HMENU menu) { return IsMenu(menu) != 0; });
    // One entry, Ctrl+O for command 101. Its count of 1 is what the check below compares with:
    // with a null destination CopyAcceleratorTableW returns the number of entries, and a destroyed
    // table no longer gives 1.
    ACCEL entry{FCONTROL | FVIRTKEY, 'O', 101};
    ExpectOwnerFrees("accelerators", UniqueAccelerators(CreateAcceleratorTableW(&entry, 1)),
                     [](HACCEL table) { return CopyAcceleratorTableW(table, nullptr, 0) == 1; });
}

TEST(WindowsBase, EmptyValuesFreeNothing) {
    // A failed CreateFileW gives INVALID_HANDLE_VALUE, the file owner's empty value.
    UniqueFile missing(CreateFileW(L"Z:\\no such folder\\x", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.get(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(UniqueFile().get(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(UniqueKernelHandle().get(), nullptr);
    EXPECT_FALSE(UniqueLocalMemory<wchar_t>());
    EXPECT_FALSE(UniqueCoTaskMemory<wchar_t>());
    EXPECT_FALSE(UniqueBstr());

    // release() hands the handle over unfreed; out() frees what was held first.
    UniqueMenu menu(CreateMenu());
    // Kept as a bare value, since the owner forgets it in out() and the test must still ask
    // whether it was destroyed.
    const HMENU first = menu.get();
    HMENU* slot = menu.out();
    EXPECT_FALSE(IsMenu(first));
    EXPECT_FALSE(menu);
    *slot = CreateMenu();
    // After release() the owner no longer frees the menu, so the test has to destroy it itself.
    const HMENU second = menu.release();
    EXPECT_FALSE(menu);
    EXPECT_TRUE(IsMenu(second));
    DestroyMenu(second);

    // Room for "abc" and its terminator, 4 units in all. The view is taken from the pointer alone,
    // so its length of 3 comes from finding that terminator.
    UniqueCoTaskMemory<wchar_t> text(static_cast<wchar_t*>(CoTaskMemAlloc(4 * sizeof(wchar_t))));
    ASSERT_TRUE(text);
    lstrcpyW(text.get(), L"abc");
    EXPECT_EQ(Utf16View(text.get()), u"abc");
}

TEST(WindowsBase, WideViewsAreTheSameCodeUnits) {
    const std::u16string text = u"a\u00e9\U0001F600";  // 4 code units: a surrogate pair last
    // lstrlenW counts up to the terminator, so this also checks that WideText gives terminated
    // text. The count is 1 for a, 1 for the accented e and 2 for the pair.
    EXPECT_EQ(lstrlenW(WideText(text)), 4);
    EXPECT_EQ(Utf16View(WideChars(text), text.size()), text);
    EXPECT_EQ(Utf16View(L"a\u00e9\U0001F600"), text);
    EXPECT_TRUE(Utf16View(nullptr).empty());
    std::u16string buffer(3, u'\0');
    lstrcpynW(WideBuffer(buffer), L"xyz", 3);  // writes "xy" and the terminator
    // The explicit length 3 keeps the terminator in the expected string. Built from the literal
    // alone it would hold only "xy" and differ from the buffer, whose size stays 3.
    EXPECT_EQ(buffer, std::u16string(u"xy\0", 3));
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything. An exception
// that is not a std::runtime_error leaves this function and fails the test.
std::string MessageOf(void (*raise)()) {
    try {
        raise();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(nothing raised)";
}

TEST(WindowsBase, ErrorsCarryTheCodeOrTheSystemsDescription) {
    // The code is printed as an unsigned decimal: E_FAIL is 0x80004005, which is 2147500037.
    // Access denied, Windows error 5, becomes 0x80070005, which is 2147942405.
    EXPECT_EQ(MessageOf([] { CheckHResult(E_FAIL, "Could not render PDF text"); }),
              "Could not render PDF text (error 2147500037)");
    EXPECT_EQ(MessageOf([] { CheckHResult(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), "Could not name it"); }),
              "Could not name it (error 2147942405)");
    // S_FALSE is 1, a success code, so a result other than S_OK does not raise by itself.
    EXPECT_EQ(MessageOf([] { CheckHResult(S_FALSE, "x"); }), "(nothing raised)");

    // The last error of the failing call is read, and its description follows ": ".
    const std::string description = SystemErrorDescription(ERROR_FILE_NOT_FOUND);
    EXPECT_NE(description, "unknown error");
    // System message texts normally end in a line break, which would split the one-line error
    // message.
    EXPECT_NE(description.back(), '\n');
    // Only the 32 characters of the prefix are compared, since the code for a missing drive or
    // folder, and the language of its text, depend on the machine.
    EXPECT_EQ(MessageOf([] {
                  if (!DeleteFileW(L"Z:\\no such folder\\x.md")) ThrowLastSystemError("Could not save the output file");
              }).substr(0, 32),
              "Could not save the output file: ");
    const std::string notFound = MessageOf([] {
        // Sets a known code, so that the whole message can be compared with the description read
        // above.
        SetLastError(ERROR_FILE_NOT_FOUND);
        ThrowLastSystemError("Could not save the output file");
    });
    EXPECT_EQ(notFound, "Could not save the output file: " + description);
    // A code with no message-table text: none, which the message form says as "unknown error".
    EXPECT_EQ(FindSystemErrorDescription(0x2000ABCDu), std::nullopt);
    EXPECT_EQ(FindSystemErrorDescription(ERROR_FILE_NOT_FOUND), description);
    EXPECT_EQ(SystemErrorDescription(0x2000ABCDu), "unknown error");
}

// A window whose handler raises on one message.
struct ProbeWindow {
    HWND window = nullptr;
    UINT raiseOn = 0;
    // Throws an int, which no handler for std::exception catches, to reach the generic message.
    bool raiseUnknown = false;
    std::vector<std::string> shown;

    // Messages other than raiseOn go to DefWindowProcW with the stored window. Its answer to
    // WM_NCCREATE lets creation go on, so window must be set before that message is handled.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == raiseOn) {
            if (raiseUnknown) throw 42;
            throw std::runtime_error("Could not build the probe");
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Storing the text can itself run out of memory. The exception is swallowed, since leaving a
    // noexcept function would end the test process.
    void ShowError(std::string_view message) noexcept {
        try {
            shown.emplace_back(message);
        } catch (...) {
        }
    }
};

constexpr wchar_t ProbeClass[] = L"WendlesmarchMarkdown.ProbeWindow";
// Lies in the range Windows leaves to applications, so creating or destroying the window does not
// send it and only the SendMessageW below sets it off.
constexpr UINT ProbeCommand = WM_APP + 3;

TEST(WindowsBase, AHandlerErrorIsShownAndFailsCreation) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProcedure<ProbeWindow>;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = ProbeClass;
    ASSERT_NE(RegisterClassExW(&windowClass), 0);

    // An error in either creation message makes CreateWindowExW return null, so created is false
    // there. An error in a later message leaves the window standing.
    struct Case {
        const char* name;
        UINT raiseOn;
        bool raiseUnknown;
        bool created;
        const char* shown;
    };
    const Case cases[] = {
        {"WM_NCCREATE", WM_NCCREATE, false, false, "Could not build the probe"},
        {"WM_CREATE", WM_CREATE, false, false, "Could not build the probe"},
        {"WM_CREATE, not a standard error", WM_CREATE, true, false, GenericFailureMessage},
        {"a later message", ProbeCommand, false, true, "Could not build the probe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeWindow probe;
        probe.raiseOn = c.raiseOn;
        probe.raiseUnknown = c.raiseUnknown;
        // A message-only window, never visible. The last argument reaches the window procedure
        // with WM_NCCREATE, which is how it can find this probe.
        const HWND window = CreateWindowExW(0, ProbeClass, L"probe", WS_OVERLAPPED, 0, 0, 10, 10,
                                            HWND_MESSAGE, nullptr, windowClass.hInstance, &probe);
        EXPECT_EQ(window != nullptr, c.created);
        if (window != nullptr) {
            EXPECT_EQ(probe.window, window);
            // On the window's own thread SendMessageW calls the procedure directly, so the error
            // has been raised and shown by the time it returns 0.
            EXPECT_EQ(SendMessageW(window, ProbeCommand, 0, 0), 0);
            // Must come before the checks below and before probe goes out of scope, since the
            // procedure still uses probe while the window is being destroyed.
            DestroyWindow(window);
        }
        // The state object never keeps a window that is gone.
        EXPECT_EQ(probe.window, nullptr);
        // Compares the whole list, so an error shown twice fails as well as one not shown.
        EXPECT_EQ(probe.shown, std::vector<std::string>{c.shown});
    }
    // Windows refuses to unregister a class that still has windows, so this follows the last case.
    UnregisterClassW(ProbeClass, windowClass.hInstance);
}

}  // namespace
}  // namespace wendle
