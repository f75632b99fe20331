// The version information of both executables, as Explorer's Properties
// dialog reads it: the numbers and names come from the build's one version.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/desktop_automation_win32.h"

namespace wendle {
namespace {

using namespace testing;

// Reads a file's version resource once, at construction. An empty buffer stands for failure, and
// both query methods then answer with null or an empty string instead of reading it.
struct VersionInfo {
    explicit VersionInfo(const std::wstring& path) {
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
        if (size == 0) return;
        data.resize(size);
        // The buffer already has its full size here, so it is cleared on failure; otherwise the
        // queries would parse zero bytes as a resource.
        if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) data.clear();
    }

    // The root block "\" holds the fixed numeric part. The returned pointer points into data, so
    // it is valid only as long as this object lives and its buffer is unchanged.
    const VS_FIXEDFILEINFO* Fixed() const {
        void* value = nullptr;
        UINT length = 0;
        if (data.empty() || !VerQueryValueW(data.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) {
            return nullptr;
        }
        return static_cast<const VS_FIXEDFILEINFO*>(value);
    }

    // The key names the string table for US English (0409) in Unicode (04B0); strings stored under
    // another language are not found. The result is copied, so unlike the pointer from Fixed it
    // outlives the object.
    std::wstring String(const wchar_t* name) const {
        void* value = nullptr;
        UINT length = 0;
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (data.empty() || !VerQueryValueW(data.data(), key.c_str(), &value, &length) || length == 0) return {};
        return static_cast<const wchar_t*>(value);
    }

    std::vector<unsigned char> data;
};

TEST(VersionInformation, BothExecutablesCarryTheProductVersion) {
    const struct {
        const char* environment;
        const wchar_t* description;
        const wchar_t* fileName;
    } executables[] = {
        {"WENDLE_APP_EXE", L"Wendlesmarch Markdown", L"WendlesmarchMarkdown.exe"},
        {"WENDLE_EXPORT_EXE", L"Wendlesmarch Markdown command-line exporter", L"wendle-export.exe"},
    };
    for (const auto& exe : executables) {
        const VersionInfo info(EnvironmentPath(exe.environment));
        const VS_FIXEDFILEINFO* fixed = info.Fixed();
        // Stops the test before the null pointer would be read. The message names the variable
        // because an unset one gives an empty path.
        ASSERT_NE(fixed, nullptr) << exe.environment << " has no version information";
        // The signature that the Windows headers define for a valid VS_FIXEDFILEINFO.
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        // The high word is the major number and the low word the minor one: 15 and 2 give
        // 0x000F0002. The strings below write the same version with a padded minor number,
        // "15.02".
        EXPECT_EQ(fixed->dwFileVersionMS, (15u << 16) | 2u) << exe.environment;
        EXPECT_EQ(fixed->dwFileVersionLS, 0u) << exe.environment;
        EXPECT_EQ(fixed->dwProductVersionMS, (15u << 16) | 2u) << exe.environment;
        EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
        EXPECT_EQ(info.String(L"ProductName"), L"Wendlesmarch Markdown");
        EXPECT_EQ(info.String(L"FileDescription"), exe.description);
        EXPECT_EQ(info.String(L"OriginalFilename"), exe.fileName);
        EXPECT_EQ(info.String(L"FileVersion"), L"15.02");
        EXPECT_EQ(info.String(L"ProductVersion"), L"15.02");
        EXPECT_EQ(info.String(L"CompanyName"), L"Wendlesmarch");
        EXPECT_EQ(info.String(L"LegalCopyright"), L"Copyright \u00A9 2026 Wendlesmarch");
    }
}

}  // namespace
}  // namespace wendle
