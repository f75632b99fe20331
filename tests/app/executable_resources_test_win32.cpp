// The resources built into WendlesmarchMarkdown.exe: its application manifest,
// the icon group 101, and the window class that takes its icons from there.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/main_window_win32.h"
#include "app/startup_win32.h"
#include "text/unique_handle_win32.h"

namespace wendle {
namespace {

// WENDLE_APP_EXE holds a Linux path under Wine, where the root is drive Z:.
std::wstring AppExecutablePath() {
    const char* path = std::getenv("WENDLE_APP_EXE");
    if (path == nullptr) return {};
    std::wstring result = path[0] == '/' ? L"Z:" : L"";
    for (const char* c = path; *c != '\0'; ++c) result += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return result;
}

// The executable loaded for its resources, freed when the test ends.
class AppModule {
public:
    explicit AppModule(DWORD flags) : module_(LoadLibraryExW(AppExecutablePath().c_str(), nullptr, flags)) {}
    HMODULE get() const { return module_.get(); }

    std::string_view Resource(LPCWSTR name, LPCWSTR type) const {
        const HRSRC found = FindResourceW(get(), name, type);
        if (found == nullptr) return {};
        const HGLOBAL loaded = LoadResource(get(), found);
        const void* bytes = loaded == nullptr ? nullptr : LockResource(loaded);
        if (bytes == nullptr) return {};
        return {static_cast<const char*>(bytes), SizeofResource(get(), found)};
    }

private:
    UniqueModule module_;
};

// The text inside the first <tag ...>...</tag>; empty when there is none.
std::string_view ElementText(std::string_view xml, std::string_view tag) {
    std::string opening("<");
    opening += tag;
    auto open = xml.find(opening);
    // "<dpiAware" must not match "<dpiAwareness".
    while (open != std::string_view::npos && open + opening.size() < xml.size() &&
           xml[open + opening.size()] != ' ' && xml[open + opening.size()] != '>') {
        open = xml.find(opening, open + 1);
    }
    if (open == std::string_view::npos) return {};
    const auto start = xml.find('>', open);
    std::string closing("</");
    closing += tag;
    closing += '>';
    const auto end = xml.find(closing, open);
    if (start == std::string_view::npos || end == std::string_view::npos || end < start) return {};
    return xml.substr(start + 1, end - start - 1);
}

TEST(Executable, ManifestDeclaresDpiAwarenessControlsPrivilegesSystemAndLongPaths) {
    const AppModule app(LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(app.get(), nullptr) << "cannot load WENDLE_APP_EXE";
    const std::string_view manifest = app.Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    ASSERT_FALSE(manifest.empty()) << "no application manifest";
    const std::string text(manifest);
    EXPECT_EQ(ElementText(manifest, "dpiAwareness"), "PerMonitorV2, PerMonitor");
    EXPECT_EQ(ElementText(manifest, "dpiAware"), "true/pm");
    EXPECT_NE(text.find("\"Microsoft.Windows.Common-Controls\""), std::string::npos);
    EXPECT_NE(text.find("version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(text.find("level=\"asInvoker\""), std::string::npos);
    EXPECT_NE(text.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\""), std::string::npos)
        << "Windows 10 is not declared supported";
    EXPECT_EQ(ElementText(manifest, "longPathAware"), "true");
}

TEST(Executable, IconGroupHoldsFourThirtyTwoBitSizes) {
    const AppModule app(LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(app.get(), nullptr) << "cannot load WENDLE_APP_EXE";
    const std::string_view group =
        app.Resource(MAKEINTRESOURCEW(ApplicationIconId), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    // A 6-byte header, then one 14-byte entry per image.
    ASSERT_GE(group.size(), 6u);
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(group[at]); };
    ASSERT_EQ(byte(4), 4) << "images in icon group 101";
    ASSERT_EQ(group.size(), 6u + 4 * 14);
    const int sizes[] = {16, 32, 48, 64};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t entry = 6 + 14 * i;
        EXPECT_EQ(byte(entry), sizes[i]) << "width of image " << i;
        EXPECT_EQ(byte(entry + 1), sizes[i]) << "height of image " << i;
        EXPECT_EQ(byte(entry + 6), 32) << "bits per pixel of image " << i;
    }
}

TEST(Executable, WindowClassTakesBothIconsSharedFromResource101) {
    // Loaded as a module (not as data) so that the system's cache of shared icons knows it.
    const AppModule app(0);
    ASSERT_NE(app.get(), nullptr) << "cannot load WENDLE_APP_EXE";
    ASSERT_TRUE(RegisterMainWindowClass(app.get()));
    WNDCLASSEXW registered{};
    registered.cbSize = sizeof registered;
    ASSERT_TRUE(GetClassInfoExW(app.get(), MainWindowClassName, &registered));
    const HICON large = LoadIconW(app.get(), MAKEINTRESOURCEW(ApplicationIconId));
    const HANDLE smallIcon = LoadImageW(app.get(), MAKEINTRESOURCEW(ApplicationIconId), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED);
    EXPECT_NE(registered.hIcon, nullptr);
    EXPECT_EQ(registered.hIcon, large);
    // A shared icon is the system's to free; any other would be left without an owner.
    EXPECT_EQ(registered.hIconSm, smallIcon);
    UnregisterClassW(MainWindowClassName, app.get());
}

}  // namespace
}  // namespace wendle
