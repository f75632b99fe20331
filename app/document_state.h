// The open document as the main window keeps it between commands. The
// editor control holds the live text; this is what was last loaded,
// rendered or saved, and how the editor's text relates to it.
#pragma once

#include <cstdint>
#include <string>

#include "markdown/document_model.h"
#include "text/document_text.h"

namespace wendle {

struct DocumentState {
    // The text last loaded, rendered or saved, with the line ending and
    // encoding that saving restores.
    DocumentText snapshot;
    Document blocks;                  // the parse the Reading view shows
    std::u16string path;              // full path; empty for an untitled document
    std::int64_t lastWriteTime = 0;   // the file's, when last loaded or saved
    bool dirty = false;               // the editor's text changed since load or save
    bool readingCurrent = true;       // the Reading view shows the editor's text
    bool suppressChange = false;      // the program itself is replacing the editor's text
};

}  // namespace wendle
