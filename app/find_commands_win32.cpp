// Find and Find Next: the system's modeless Find dialog edits find.what and
// notifies the window through its registered message.
#include "app/main_window_win32.h"

#include <algorithm>
#include <stdexcept>

#include "app/find_in_view_win32.h"
#include "app/find_rules.h"
#include "app/rich_edit_selection_win32.h"

namespace wendle {
namespace {

// The dialog writes a terminated string; the bound guards a full buffer.
std::u16string SearchText(const std::array<wchar_t, FindTextCapacity>& buffer) {
    const auto end = std::find(buffer.begin(), buffer.end(), L'\0');
    return std::u16string(Utf16View(buffer.data(), static_cast<std::size_t>(end - buffer.begin())));
}

}  // namespace

void MainWindow::OpenFind() {
    if (find.dialog != nullptr) {
        SetFocus(find.dialog);
        return;
    }
    const HWND shown = ActiveView();
    const TextSelection selection = GetSelection(shown);
    // Only a short selection can seed the search; the text is read only then.
    if (selection.end > selection.start && selection.end - selection.start < FindTextCapacity) {
        if (const auto seed = FindSeed(GetControlText(shown), selection.start, selection.end)) {
            find.what.fill(L'\0');
            std::copy(seed->begin(), seed->end(), find.what.begin());
        }
    }
    // Every opening starts downward with Match case off.
    find.request = FINDREPLACEW{};
    find.request.lStructSize = sizeof find.request;
    find.request.hwndOwner = window;
    find.request.lpstrFindWhat = find.what.data();
    find.request.wFindWhatLen = static_cast<WORD>(find.what.size());
    find.request.Flags = FR_DOWN | FR_HIDEWHOLEWORD;
    find.dialog = FindTextW(&find.request);
    if (find.dialog == nullptr) throw std::runtime_error("Unable to open Find.");
}

void MainWindow::OnFindMessage(const FINDREPLACEW& request) {
    if ((request.Flags & FR_DIALOGTERM) != 0) {
        find.dialog = nullptr;
    } else if ((request.Flags & FR_FINDNEXT) != 0) {
        FindNext((request.Flags & FR_DOWN) != 0 ? SearchDirection::Down : SearchDirection::Up);
    }
}

void MainWindow::FindNext(SearchDirection direction) {
    const std::u16string what = SearchText(find.what);
    if (what.empty()) {
        OpenFind();
        return;
    }
    // Match case as the dialog last had it.
    const SearchOptions options{
        .direction = direction, .matchCase = (find.request.Flags & FR_MATCHCASE) != 0, .wrap = true};
    if (FindInView(ActiveView(), what, options, -1)) return;
    const std::u16string message = NoMatchesText(what);
    MessageBoxW(find.dialog != nullptr ? find.dialog : window, WideText(message), ProductTitle, MB_ICONINFORMATION);
}

}  // namespace wendle
