// The MSI installed and removed with msiexec, as a user or an administrator
// does: what lands in Program Files, the Start menu and the registry, the
// installed program opening a file and its guide, an older version replaced,
// and nothing left after the uninstall.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/desktop_automation_win32.h"

namespace wendle {
namespace {

using namespace testing;

// Serves both as a key name under Software\Classes and as a value name under each extension's
// OpenWithProgids.
constexpr wchar_t ProgId[] = L"WendlesmarchMarkdown.Document";
// The loops below and Installed::openWith count four entries with a literal 4, so a new extension
// means changing those too.
const wchar_t* const MarkdownExtensions[] = {L".md", L".markdown", L".mdown", L".mkd"};

// The text is copied before the shell's buffer is freed. The buffer is freed on failure as well,
// where CoTaskMemFree accepts null, and the result is then an empty string.
std::wstring KnownFolder(const KNOWNFOLDERID& id) {
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) result = path;
    CoTaskMemFree(path);
    return result;
}

std::wstring InstallFolder() { return KnownFolder(FOLDERID_ProgramFiles) + L"\\Wendlesmarch Markdown"; }

// Also true for a folder, which the uninstall test uses to see that the program's folder is gone.
bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool ShortcutExists() {
    // Per machine, or where Wine puts the machine's shortcuts: the user's Programs.
    for (const KNOWNFOLDERID* folder : {&FOLDERID_CommonPrograms, &FOLDERID_Programs}) {
        if (FileExists(KnownFolder(*folder) + L"\\Wendlesmarch Markdown.lnk")) return true;
    }
    return false;
}

// KEY_WOW64_64KEY looks in the 64-bit registry view whatever the bitness of the test. Any failure
// to open, denied access included, counts as not there.
bool KeyExists(const std::wstring& key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &opened) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(opened);
    return true;
}

// A string value under HKLM; nullopt-like "\x01" when it is not there.
constexpr wchar_t Absent[] = L"\x01";
// A null name reads the key's default value. A value that is not REG_SZ, or too long for the
// buffer, also comes back as Absent, whereas an existing empty string comes back empty, so callers
// can tell the two apart.
std::wstring StringValue(const std::wstring& key, const wchar_t* name) {
    wchar_t data[2048]{};
    // RegGetValueW counts in bytes, not characters; one character is held back so that the zeroed
    // buffer stays terminated.
    DWORD size = sizeof data - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, data,
                     &size) != ERROR_SUCCESS) {
        return Absent;
    }
    return data;
}

// Display versions of the installed products named Wendlesmarch Markdown.
std::vector<std::wstring> InstalledVersions() {
    std::vector<std::wstring> versions;
    const std::wstring uninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    HKEY root = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, uninstall.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &root) != ERROR_SUCCESS) {
        return versions;
    }
    // Registry key names have at most 255 characters, so 256 leaves room for the terminator.
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        // Set again in each round because RegEnumKeyExW overwrites it with the length of the name
        // it found; a short name would otherwise make the next call fail and end the loop early.
        DWORD length = 256;
        if (RegEnumKeyExW(root, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        const std::wstring key = uninstall + L"\\" + name;
        // Uninstall keys without a DisplayName give Absent here and are passed over. Two versions
        // installed side by side give two entries, which is what the upgrade test looks for.
        if (StringValue(key, L"DisplayName") == L"Wendlesmarch Markdown") {
            versions.push_back(StringValue(key, L"DisplayVersion"));
        }
    }
    RegCloseKey(root);
    return versions;
}

std::wstring Msiexec() { return KnownFolder(FOLDERID_System) + L"\\msiexec.exe"; }

// The quotes keep a path with spaces in one argument, and /qn runs without any user interface, so
// nothing waits for a click. The tests take 0 as success; a success that asks for a restart, 3010,
// would not pass.
long Msiexec(const wchar_t* action, const std::wstring& msi) {
    return RunToEnd(Msiexec(), std::wstring(action) + L" \"" + msi + L"\" /qn");
}

// Everything the installer puts in place, for checking that it is there and that it is gone.
struct Installed {
    bool program, guide, exporter, shortcut, progId, applications, capabilities, registered;
    // Same order as MarkdownExtensions.
    bool openWith[4];
};

Installed WhatIsInstalled() {
    const std::wstring folder = InstallFolder();
    Installed found{};
    found.program = FileExists(folder + L"\\WendlesmarchMarkdown.exe");
    found.guide = FileExists(folder + L"\\Wendlesmarch Markdown User Guide.pdf");
    found.exporter = FileExists(folder + L"\\wendle-export.exe");
    found.shortcut = ShortcutExists();
    found.progId = KeyExists(std::wstring(L"Software\\Classes\\") + ProgId);
    found.applications = KeyExists(L"Software\\Classes\\Applications\\WendlesmarchMarkdown.exe");
    found.capabilities = KeyExists(L"Software\\Wendlesmarch\\Wendlesmarch Markdown");
    found.registered = StringValue(L"Software\\RegisteredApplications", L"Wendlesmarch Markdown") != Absent;
    for (int i = 0; i < 4; ++i) {
        // Here the ProgId is the name of the value. Its data may well be empty, so the test is
        // against Absent and not against an empty string.
        found.openWith[i] =
            StringValue(std::wstring(L"Software\\Classes\\") + MarkdownExtensions[i] + L"\\OpenWithProgids", ProgId) !=
            Absent;
    }
    return found;
}

class Installer : public ::testing::Test {
protected:
    void SetUp() override {
        msi_ = EnvironmentPath("WENDLE_MSI");
        // When this assertion fails the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(FileExists(msi_)) << "no MSI at WENDLE_MSI";
        // A run that stopped half-way may have left an installation behind.
        Msiexec(L"/x", msi_);
    }
    // Runs after a failed ASSERT too, so a broken test does not leave the program installed. The
    // exit code is ignored because after a complete test the product may already be gone, which
    // msiexec reports as an error.
    void TearDown() override { Msiexec(L"/x", msi_); }

    std::wstring msi_;
};

TEST_F(Installer, InstallsOpensAFileAndTheGuideAndUninstallsWithoutATrace) {
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(Msiexec(L"/i", msi_), 0) << "msiexec /i";
    // The time is printed for information; no limit is checked.
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("msiexec /i took %.1f s\n", seconds);

    const Installed installed = WhatIsInstalled();
    EXPECT_TRUE(installed.program);
    EXPECT_TRUE(installed.guide);
    EXPECT_TRUE(installed.exporter);
    EXPECT_TRUE(installed.shortcut) << "no Start menu shortcut";
    EXPECT_TRUE(installed.applications);
    EXPECT_TRUE(installed.capabilities);
    EXPECT_TRUE(installed.registered);
    const std::wstring exe = InstallFolder() + L"\\WendlesmarchMarkdown.exe";
    // The null name reads the command itself, the key's default value. The shell puts the file's
    // path in place of %1, and the quotes around it keep a path with spaces whole.
    EXPECT_EQ(StringValue(std::wstring(L"Software\\Classes\\") + ProgId + L"\\shell\\open\\command", nullptr),
              L"\"" + exe + L"\" \"%1\"");
    for (int i = 0; i < 4; ++i) {
        const std::wstring key = std::wstring(L"Software\\Classes\\") + MarkdownExtensions[i];
        EXPECT_TRUE(installed.openWith[i]) << Narrow(MarkdownExtensions[i]) << " lists no Open with entry";
        // Offered among the programs, never made the default.
        EXPECT_NE(StringValue(key, nullptr), ProgId) << Narrow(MarkdownExtensions[i]);
        // Under SupportedTypes each extension is the name of a value, so its presence is what
        // counts.
        EXPECT_NE(StringValue(L"Software\\Classes\\Applications\\WendlesmarchMarkdown.exe\\SupportedTypes",
                              MarkdownExtensions[i]),
                  Absent);
    }
    EXPECT_EQ(InstalledVersions(), std::vector<std::wstring>{L"15.2.0"});

    {
        // The installed program with a file, and its Help > User Guide.
        const std::wstring document = EnvironmentPath("WENDLE_SOURCE_DIR") + L"\\tests\\app\\fixtures\\window_fixture.md";
        // Lives in this inner block so that its destructor has run before msiexec /x removes the
        // program's files.
        Program app(exe, L"\"" + document + L"\"");
        // The title carries the file name, so finding it shows that the document was loaded and
        // not just that a window opened.
        const HWND window = WaitForTopLevel(app.pid(), L"WendlesmarchMarkdown.Window",
                                            L"window_fixture.md \u2014 Wendlesmarch Markdown");
        ASSERT_NE(window, nullptr) << "the installed program did not show the file";
        // Key presses go to the window in front, so this has to come before them. H then opens the
        // Help menu and U picks User Guide.
        BringToFront(window);
        PressKey('H', true);
        PressKey('U');
        const HWND viewer = WaitForTopLevel(app.pid(), nullptr,
                                            L"Wendlesmarch Markdown User Guide.pdf \u2014 Wendlesmarch Markdown", window,
                                            10s);
        // Under Wine the viewer window shows that it cannot open PDF files, which is not an error box.
        EXPECT_NE(viewer, nullptr) << "Help > User Guide opened no viewer window for the installed guide";
        // #32770 is the window class of dialogs, message boxes included. Looking after the wait
        // for the viewer gives an error box time to appear.
        EXPECT_EQ(FindTopLevel(app.pid(), L"#32770", L"Wendlesmarch Markdown"), nullptr)
            << "Help > User Guide reported an error for the installed guide";
    }

    ASSERT_EQ(Msiexec(L"/x", msi_), 0) << "msiexec /x";
    // The same snapshot as after the install, so whatever was seen to arrive is also seen to
    // leave.
    const Installed left = WhatIsInstalled();
    EXPECT_FALSE(left.program);
    EXPECT_FALSE(left.guide);
    EXPECT_FALSE(left.exporter);
    EXPECT_FALSE(FileExists(InstallFolder())) << "the program's folder stayed";
    EXPECT_FALSE(left.shortcut);
    EXPECT_FALSE(left.progId);
    EXPECT_FALSE(left.applications);
    EXPECT_FALSE(left.capabilities);
    EXPECT_FALSE(left.registered);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(left.openWith[i]) << Narrow(MarkdownExtensions[i]);
    EXPECT_TRUE(InstalledVersions().empty());
}

// Covers both directions in one run: 1.0.0 is installed and replaced by 15.2.0, then 1.0.0 is
// tried again on top.
TEST_F(Installer, ReplacesAnOlderVersionAndRefusesToGoOverANewerOne) {
    const std::wstring older = EnvironmentPath("WENDLE_OLDER_MSI");
    ASSERT_TRUE(FileExists(older)) << "no MSI at WENDLE_OLDER_MSI";
    ASSERT_EQ(Msiexec(L"/i", older), 0);
    EXPECT_EQ(InstalledVersions(), std::vector<std::wstring>{L"1.0.0"});
    ASSERT_EQ(Msiexec(L"/i", msi_), 0);
    // One entry proves a replacement; an install beside the old one would list 1.0.0 as well.
    EXPECT_EQ(InstalledVersions(), std::vector<std::wstring>{L"15.2.0"}) << "the older version stayed beside it";
    EXPECT_TRUE(WhatIsInstalled().program);
    // With /qn no message can appear, so the refusal shows in the exit code. The version list
    // below then confirms that the refused attempt changed nothing.
    EXPECT_NE(Msiexec(L"/i", older), 0) << "the older package went over the newer one";
    EXPECT_EQ(InstalledVersions(), std::vector<std::wstring>{L"15.2.0"});
}

}  // namespace
}  // namespace wendle
