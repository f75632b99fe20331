// What the document lifecycle decides from plain values: what an edit
// changes, what Save must ask before writing, and how the file dialogs start.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/document_state.h"

namespace wendle {

// An EN_CHANGE from the editor. Every edit that is not the program's own
// makes the Reading view stale and the document dirty; true when the
// document just became dirty, so the title must show it.
bool NoteEditorChange(DocumentState& document) noexcept;

// Save writes the document's own file; Save As always asks for a target.
enum class SaveMode : std::uint8_t { Save, SaveAs };

// Save and Save As choose the target in the save dialog when the document
// has no file yet or when asked to.
bool SaveNeedsFileDialog(SaveMode mode, std::u16string_view path) noexcept;

// Only a plain Save over the document's own file asks, and only when the
// file's time can be read now and differs from the one recorded; a file that
// has gone is written again without a question.
bool SaveMustAskAboutDiskChange(SaveMode mode, std::u16string_view path, std::int64_t recordedTime,
                                std::int64_t currentTime) noexcept;

inline constexpr std::u16string_view UntitledFileName = u"Untitled";

struct FileType {
    std::u16string_view name;
    std::u16string_view pattern;
};

// The open dialog's four file types, in order.
std::span<const FileType> OpenDialogFileTypes() noexcept;

// "*." and the extension.
std::u16string SavePattern(std::u16string_view extension);

// The save dialog starts at the document's own stem and folder, or at
// "Untitled" and wherever the dialog likes for an untitled document.
struct SaveDialogStart {
    std::u16string fileName;
    std::u16string folder;  // empty: not set
    friend bool operator==(const SaveDialogStart&, const SaveDialogStart&) = default;
};
SaveDialogStart SaveDialogStartFor(std::u16string_view path);

inline constexpr const char* FilePickerUnavailableMessage = "Unable to open the Windows file picker.";
inline constexpr const char* FilePickerFailedMessage = "The Windows file picker could not complete the request.";
inline constexpr const char* NoFileSystemPathMessage = "Could not determine the selected file path.";
inline constexpr const char* DisplayFailedMessage = "Unable to display this Markdown document.";
inline constexpr const char* PreviewFailedMessage = "Unable to render the Markdown preview.";
inline constexpr std::u16string_view SaveChangesQuestion = u"Save your changes before closing this document?";
inline constexpr std::u16string_view ChangedOnDiskQuestion =
    u"The file changed on disk. Replace it with your current document?";

}  // namespace wendle
