// The entry of wendle-export-pdf.so: the Pango text system, handed to the
// executable that loaded the module.
#include <cstring>

#include "tools/export/pdf_module.h"

extern "C" __attribute__((visibility("default"))) wendle::TextSystem* wendle_export_pdf_text_system(
    const char* version, wendle::FatalGLibError endProcess) {
    // The type check that dlsym cannot make.
    [[maybe_unused]] const wendle::PdfModuleEntry self = &wendle_export_pdf_text_system;
    if (std::strcmp(version, WENDLE_PDF_MODULE_VERSION) != 0) return nullptr;
    wendle::EndOnFatalGLibErrors(endProcess);
    return wendle::CreateTextSystem().release();
}
