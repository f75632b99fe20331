// Under Wine, which ships neither Segoe UI nor Consolas, the test process
// points those families at installed faces before any layout is made, so the
// DirectWrite path lays out real text. On Windows this does nothing.
#ifdef _WIN32
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/test_files.h"

namespace {

using wendle::testing::RunningUnderWine;

void SetReplacement(HKEY key, const wchar_t* family, const wchar_t* installed) {
    const auto bytes = static_cast<DWORD>((wcslen(installed) + 1) * sizeof(wchar_t));
    RegSetValueExW(key, family, 0, REG_SZ, reinterpret_cast<const BYTE*>(installed), bytes);
}

class WineFonts final : public ::testing::Environment {
public:
    void SetUp() override {
        if (!RunningUnderWine()) return;
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Fonts\\Replacements", 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return;
        SetReplacement(key, L"Segoe UI", L"DejaVu Sans");
        SetReplacement(key, L"Consolas", L"DejaVu Sans Mono");
        RegCloseKey(key);
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new WineFonts);

}  // namespace
#endif
