// What an edit changes, what Save must ask, and how the file dialogs start.
#include <gtest/gtest.h>

#include "app/file_time.h"
#include "app/lifecycle_decisions.h"
#include "app/path_names.h"

namespace wendle {
namespace {

TEST(ChangeTracking, TheFirstEditMakesTheDocumentDirtyAndNeedsTheTitleOnce) {
    DocumentState document;
    // The result says whether the title must be redrawn, which is so only on the step from clean
    // to dirty.
    EXPECT_TRUE(NoteEditorChange(document));
    EXPECT_TRUE(document.dirty);
    EXPECT_FALSE(document.readingCurrent);

    document.readingCurrent = true;  // a render in between
    EXPECT_FALSE(NoteEditorChange(document)) << "the title already shows the change";
    EXPECT_TRUE(document.dirty);
    EXPECT_FALSE(document.readingCurrent) << "every edit makes the Reading view stale";
}

TEST(ChangeTracking, TheProgramsOwnReplacementIsNoEdit) {
    DocumentState document;
    // While this flag is set a change leaves the state alone, so text put in by the program
    // neither marks the document as edited nor makes its Reading view stale.
    document.suppressChange = true;
    EXPECT_FALSE(NoteEditorChange(document));
    EXPECT_FALSE(document.dirty);
    EXPECT_TRUE(document.readingCurrent);
}

TEST(SaveQuestions, DialogAndChangeOnDisk) {
    const std::u16string_view path = u"C:\\notes\\plan.md";
    EXPECT_TRUE(SaveNeedsFileDialog(SaveMode::Save, u""));
    EXPECT_TRUE(SaveNeedsFileDialog(SaveMode::SaveAs, path));
    EXPECT_FALSE(SaveNeedsFileDialog(SaveMode::Save, path));

    struct Case {
        const char* what;
        SaveMode mode;
        std::u16string_view path;
        // The file time noted when the document was last in step with the disk; the next field is
        // the time found when saving.
        std::int64_t recorded;
        std::int64_t now;
        bool ask;
    };
    // The question needs all of these: plain Save, a path, a readable time now, and a time that
    // differs from the recorded one. Comparing for difference rather than for newer catches an
    // older copy put back, as with 2000 against 1000. A deleted file has no foreign change to
    // overwrite.
    const Case cases[]{
        {"unchanged file", SaveMode::Save, path, 1000, 1000, false},
        {"another program wrote it", SaveMode::Save, path, 1000, 2000, true},
        {"an older time is a change too", SaveMode::Save, path, 2000, 1000, true},
        {"the file was deleted", SaveMode::Save, path, 1000, UnreadableFileTime, false},
        {"its time was unreadable at load and readable now", SaveMode::Save, path, UnreadableFileTime, 1000, true},
        {"Save As to the same file never asks", SaveMode::SaveAs, path, 1000, 2000, false},
        {"an untitled document has no file to compare", SaveMode::Save, u"", 0, 2000, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaveMustAskAboutDiskChange(c.mode, c.path, c.recorded, c.now), c.ask) << c.what;
    }
}

TEST(FileDialogs, TypesAndStartingNameAndFolder) {
    const auto types = OpenDialogFileTypes();
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types[0].name, u"Markdown and PDF documents");
    EXPECT_EQ(types[0].pattern, u"*.md;*.markdown;*.mdown;*.mkd;*.pdf");
    EXPECT_EQ(types[3].pattern, u"*.*");
    EXPECT_EQ(SavePattern(u"docx"), u"*.docx");

    struct Case {
        std::u16string_view path;
        SaveDialogStart start;
    };
    // The name runs from the last separator, of either kind, to the last dot, so
    // release.notes.markdown loses only its final part. A file in the drive's root keeps the
    // backslash in its folder, because C: alone means the current folder on that drive.
    const Case cases[]{
        {u"", {u"Untitled", u""}},
        {u"C:\\notes\\plan.md", {u"plan", u"C:\\notes"}},
        {u"C:\\notes\\release.notes.markdown", {u"release.notes", u"C:\\notes"}},
        {u"C:\\notes\\.md", {u".md", u"C:\\notes"}},  // a leading dot starts no extension
        {u"C:\\README", {u"README", u"C:\\"}},
        {u"Z:/tmp/mixed\\name.MD", {u"name", u"Z:/tmp/mixed"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaveDialogStartFor(c.path), c.start);
    }
}

}  // namespace
}  // namespace wendle
