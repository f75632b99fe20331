// The end of the process when a library cannot go on (GLib refused a thread
// or an allocation): the command's failure message on standard error, the
// temporary file of an unfinished write removed, and the conversion failure
// status, as if the command had failed the ordinary way.
#pragma once

#include <string_view>

namespace wendle {

// What the failure message names, as the command goes from reading its
// input to writing its output ("where" in "wendle-export: WHERE: message").
void NoteFailureSubject(std::string_view where);

// Ends the process; message is the library's own.
[[noreturn]] void EndAfterFatalError(const char* message);

}  // namespace wendle
