/*
 * Follows a click on a Reading-view link. OnLinkNotify narrows the control's notifications to a
 * button release with nothing selected, LinkTargetAt asks the rich edit's object model for the URL
 * under that range, and ActivateLink acts on the class ClassifyLink returns. A target that cannot
 * be read travels on as an empty string, whereas a web link the system refuses to open raises an
 * exception.
 */
#include "app/link_activation_win32.h"

#include <shellapi.h>
#include <wrl/client.h>

#include <stdexcept>

#include "app/find_in_view_win32.h"
#include "app/link_actions.h"
#include "app/main_window_win32.h"
#include "app/text_range2_win32.h"
#include "text/unique_handle_win32.h"
#include "text/wide_text_win32.h"

namespace wendle {
namespace {

using Microsoft::WRL::ComPtr;

// The system's full-path resolution: only a path on another drive than the
// document's still depends on that drive's current folder.
std::u16string FullPath(const std::u16string& path) {
    // The call without a buffer returns the size including the terminating null, the second one
    // the length without it: 8 and then 7 for C:\a.md. A second result of needed or more means the
    // path no longer fit, and the caller gets its own path back.
    const DWORD needed = GetFullPathNameW(WideText(path), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::u16string full(needed, u'\0');
    const DWORD written = GetFullPathNameW(WideText(path), needed, WideBuffer(full), nullptr);
    if (written == 0 || written >= needed) return path;
    full.resize(written);
    return full;
}

}  // namespace

std::u16string LinkTargetAt(HWND view, CHARRANGE range) {
    ComPtr<IRichEditOle> ole;
    // The control hands out a counted reference, which ComPtr releases on every return below.
    if (SendMessageW(view, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(ole.GetAddressOf())) == 0 || !ole) {
        return {};
    }
    ComPtr<ITextDocument> document;
    if (FAILED(ole->QueryInterface(TextDocumentId, reinterpret_cast<void**>(document.GetAddressOf())))) return {};
    ComPtr<ITextRange> textRange;
    if (FAILED(document->Range(range.cpMin, range.cpMax, textRange.GetAddressOf())) || !textRange) return {};
    ComPtr<TextRange2> linkRange;
    if (FAILED(textRange->QueryInterface(TextRange2Id, reinterpret_cast<void**>(linkRange.GetAddressOf())))) {
        return {};
    }
    UniqueBstr url;
    if (FAILED(linkRange->GetURL(url.out())) || !url) return {};
    // The unquoted view points into url's buffer, so the text is copied before url goes out of
    // scope.
    return std::u16string(UnquotedFieldTarget(Utf16View(url.get(), SysStringLen(url.get()))));
}

void ActivateLink(MainWindow& main, std::u16string_view target) {
    const LinkAction action = ClassifyLink(target, main.document.path);
    switch (action.kind) {
    case LinkKind::Ignored:
        return;
    case LinkKind::Web: {
        const HINSTANCE result =
            ShellExecuteW(main.window, L"open", WideText(action.value), nullptr, nullptr, SW_SHOWNORMAL);
        // ShellExecuteW returns a number dressed as a handle; values up to 32 are error codes.
        if (reinterpret_cast<INT_PTR>(result) <= 32) throw std::runtime_error("Windows could not open this link.");
        return;
    }
    case LinkKind::Heading: {
        const std::u16string heading = AnchorHeadingText(main.document.blocks, action.value);
        // A fragment that matches no heading leaves the view where it is, without a message.
        if (!heading.empty()) FindInView(main.controls.readingView, heading, {.matchCase = true}, 0);
        return;
    }
    case LinkKind::MarkdownFile:
        main.OpenPath(FullPath(action.value));
        return;
    }
}

// Returning 0 makes OnNotify pass the notification on to the default procedure.
LRESULT MainWindow::OnLinkNotify(const ENLINK& link) {
    if (link.msg != WM_LBUTTONUP) return 0;
    // Releasing the button at the end of a drag that selected text is not a click.
    CHARRANGE selection{};
    SendMessageW(controls.readingView, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    if (selection.cpMin != selection.cpMax) return 0;
    ActivateLink(*this, LinkTargetAt(controls.readingView, link.chrg));
    return 1;
}

}  // namespace wendle
