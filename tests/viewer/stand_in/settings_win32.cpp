/*
 * Turns the text of WENDLE_STAND_IN into a Settings value and answers from it whether a given step
 * is to fail or end canceled. Nothing is cached: each question parses the variable anew, so a test
 * can change it between two calls in one process. A variable that is unset, empty or too long for
 * the buffer leaves the defaults.
 */
#include "tests/viewer/stand_in/settings_win32.h"

#include <cstdlib>
#include <vector>

namespace wendle::stand_in {
namespace {

std::string Narrow(std::wstring_view text) {
    std::string out;
    for (const wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Base 0 lets the prefix decide: "0x1F" is 31, "300" is 300 and "010" is octal 8. Text without
// digits gives 0.
unsigned long Number(const std::wstring& text) {
    return std::wcstoul(text.c_str(), nullptr, 0);
}

Settings Read() {
    Settings settings;
    std::vector<wchar_t> buffer(32768);
    const DWORD length = GetEnvironmentVariableW(L"WENDLE_STAND_IN", buffer.data(), static_cast<DWORD>(buffer.size()));
    // When the buffer is too small, the call returns the size it needs, hence the upper bound.
    if (length == 0 || length >= buffer.size()) return settings;
    const std::wstring all(buffer.data(), length);
    std::size_t start = 0;
    // After the last pair start is size + 1, which ends the loop; an empty pair has no '=' and is
    // skipped.
    while (start <= all.size()) {
        std::size_t end = all.find(L';', start);
        if (end == std::wstring::npos) end = all.size();
        const std::wstring pair = all.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = pair.find(L'=');
        if (equals == std::wstring::npos) continue;
        const std::wstring key = pair.substr(0, equals);
        const std::wstring value = pair.substr(equals + 1);
        if (key == L"ledger") {
            settings.ledger = value;
        } else if (key == L"completion") {
            settings.immediate = value == L"immediate";
        } else if (key == L"delay") {
            settings.delay = static_cast<DWORD>(Number(value));
        } else if (key == L"delay-render") {
            settings.renderDelay = static_cast<DWORD>(Number(value));
        } else if (key == L"fail") {
            // Without a colon the whole value is the step and the code is E_FAIL.
            const std::size_t colon = value.find(L':');
            settings.failStep = Narrow(value.substr(0, colon));
            settings.failCode = colon == std::wstring::npos
                                    ? E_FAIL
                                    : static_cast<HRESULT>(static_cast<std::uint32_t>(Number(value.substr(colon + 1))));
        } else if (key == L"fail-page") {
            settings.failPage = static_cast<std::uint32_t>(Number(value));
        } else if (key == L"cancel") {
            settings.cancelStep = Narrow(value);
        }
    }
    return settings;
}

}  // namespace

Settings CurrentSettings() {
    return Read();
}

std::optional<HRESULT> FailureAt(std::string_view step, std::optional<std::uint32_t> page) {
    const Settings settings = CurrentSettings();
    if (settings.failStep != step) return std::nullopt;
    // The page narrows a failure only if both the setting and the caller name one.
    if (settings.failPage && page && *settings.failPage != *page) return std::nullopt;
    return settings.failCode;
}

bool CanceledAt(std::string_view step) {
    return CurrentSettings().cancelStep == step;
}

}  // namespace wendle::stand_in
