/*
 * Writes a line of text to the file named in the settings when an object is born or dies, or when
 * a note or fault is reported. Births and deaths first change a shared count, then pass it to
 * Append, which builds the line and writes it under a mutex. Failures are swallowed, so a lost
 * line does not disturb the caller.
 */
#include "tests/viewer/stand_in/ledger_win32.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>

#include "tests/viewer/stand_in/settings_win32.h"

namespace wendle::stand_in {
namespace {

// Kept up even when no ledger path is set.
std::atomic<long> live{0};
std::mutex writing;

void Append(std::string_view text, long count, bool withCount) noexcept {
    try {
        const std::wstring path = CurrentSettings().ledger;
        if (path.empty()) return;
        std::string line = std::string(LedgerModule) + " " + std::string(text);
        // Gives, for example, "engine + Name live=3".
        if (withCount) line += " live=" + std::to_string(count);
        line += "\n";
        const std::lock_guard lock(writing);
        // Append access puts the write at the file's end, and the share flags let other handles
        // write to it meanwhile.
        const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return;
        DWORD written = 0;
        WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        CloseHandle(file);
    } catch (...) {
    }
}

}  // namespace

void LedgerBorn(std::string_view kind) noexcept {
    // Taken before the write lock, so lines from two threads can land out of count order.
    const long count = ++live;
    try {
        Append("+ " + std::string(kind), count, true);
    } catch (...) {
    }
}

void LedgerDied(std::string_view kind) noexcept {
    const long count = --live;
    try {
        Append("- " + std::string(kind), count, true);
    } catch (...) {
    }
}

void LedgerNote(std::string_view text) noexcept {
    try {
        Append("note " + std::string(text), 0, false);
    } catch (...) {
    }
}

void LedgerFault(std::string_view text) noexcept {
    try {
        Append("FAULT " + std::string(text), 0, false);
    } catch (...) {
    }
}

}  // namespace wendle::stand_in
