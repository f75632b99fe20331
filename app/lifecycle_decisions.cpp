/*
 * Holds the choices behind editing, saving and file dialogs as functions of their arguments, apart
 * from NoteEditorChange, which updates the document state it is given.
 */
#include "app/lifecycle_decisions.h"

#include "app/file_time.h"
#include "app/path_names.h"
#include "text/atomic_file.h"

namespace wendle {

bool NoteEditorChange(DocumentState& document) noexcept {
    if (document.suppressChange) return false;
    // Cleared before the dirty test, because further edits to an already dirty document also
    // outdate the Reading view.
    document.readingCurrent = false;
    if (document.dirty) return false;
    document.dirty = true;
    return true;
}

bool SaveNeedsFileDialog(SaveMode mode, std::u16string_view path) noexcept {
    return mode == SaveMode::SaveAs || path.empty();
}

bool SaveMustAskAboutDiskChange(SaveMode mode, std::u16string_view path, std::int64_t recordedTime,
                                std::int64_t currentTime) noexcept {
    if (SaveNeedsFileDialog(mode, path)) return false;
    // Compares for difference, not for a later time, so a file replaced by an older copy also
    // prompts the question.
    return currentTime != UnreadableFileTime && currentTime != recordedTime;
}

namespace {

constexpr FileType OpenTypes[]{
    {u"Markdown and PDF documents", u"*.md;*.markdown;*.mdown;*.mkd;*.pdf"},
    {u"Markdown documents", u"*.md;*.markdown;*.mdown;*.mkd"},
    {u"PDF documents", u"*.pdf"},
    {u"All files", u"*.*"},
};

}  // namespace

// The span refers to a static array, so it stays valid after the call.
std::span<const FileType> OpenDialogFileTypes() noexcept { return OpenTypes; }

std::u16string SavePattern(std::u16string_view extension) {
    std::u16string pattern = u"*.";
    pattern += extension;
    return pattern;
}

SaveDialogStart SaveDialogStartFor(std::u16string_view path) {
    if (path.empty()) return {std::u16string(UntitledFileName), {}};
    return {PathStem(path), ParentFolder(path)};
}

}  // namespace wendle
