// On Linux, wendle-export keeps the PDF text layout (Pango, HarfBuzz,
// fontconfig and the libraries they bring) in a module of its own beside the
// executable, loaded only when a PDF is written: an RTF or Word export then
// starts without loading and relocating that stack. This is what the module
// and the executable agree on.
#pragma once

#include "host/pdf/glib_fatal_errors.h"
#include "pdf/text_layout.h"

namespace wendle {

inline constexpr char PdfModuleName[] = "wendle-export-pdf.so";
inline constexpr char PdfModuleEntryName[] = "wendle_export_pdf_text_system";

// The module's one exported function. version is the executable's
// WENDLE_PDF_MODULE_VERSION (the project's full version); a module from another version returns null, since the
// interface between the two is C++ classes. Otherwise a new text system
// that the caller owns; raises what CreateTextSystem raises. A fatal error
// of the text libraries (a thread or an allocation refused) ends the process
// through endProcess.
using PdfModuleEntry = TextSystem* (*)(const char* version, FatalGLibError endProcess);

}  // namespace wendle
