// GLib ends the process on an error it cannot return from: a thread it could
// not start (Pango sorts fonts on threads of its own), an allocation that was
// refused. It would end by SIGTRAP; a program may take that last step itself
// and end with a message and a status instead.
#pragma once

namespace wendle {

// Called with GLib's message on the thread that met the error; must not
// return.
using FatalGLibError = void (*)(const char* message);

// Routes GLib's fatal errors to end (the first call wins; later ones change
// nothing). Every other GLib message goes where it went before.
void EndOnFatalGLibErrors(FatalGLibError end);

}  // namespace wendle
