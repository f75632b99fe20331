// wendle-export's CreateTextSystem on Linux: loads wendle-export-pdf.so from
// the executable's own folder (never a search path or the working folder)
// the first time a PDF is written, and keeps it loaded to the end.
#include <dlfcn.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "host/pdf/allowed_processors.h"
#include "text/errors.h"
#include "tools/export/fatal_end.h"
#include "tools/export/pdf_module.h"

namespace wendle {
namespace {

constexpr std::string_view ModuleMissing =
    "The PDF export needs wendle-export-pdf.so in the folder of wendle-export and could not load it: ";

std::string ExecutableFolder() {
    std::string path(4096, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) ThrowLastSystemError("Could not find the folder of wendle-export");
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            break;
        }
        path.resize(path.size() * 2);
    }
    path.erase(path.rfind('/') + 1);
    return path;
}

PdfModuleEntry LoadEntry() {
    const std::string path = ExecutableFolder() + PdfModuleName;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) throw std::runtime_error(std::string(ModuleMissing) + ::dlerror());
    void* entry = ::dlsym(module, PdfModuleEntryName);
    if (entry == nullptr) throw std::runtime_error(std::string(ModuleMissing) + ::dlerror());
    return reinterpret_cast<PdfModuleEntry>(entry);
}

}  // namespace

std::unique_ptr<TextSystem> CreateTextSystem() {
    static const PdfModuleEntry entry = LoadEntry();
    std::unique_ptr<TextSystem> system(entry(WENDLE_PDF_MODULE_VERSION, &EndAfterFatalError));
    if (!system) throw std::runtime_error("The wendle-export-pdf.so beside wendle-export is from another version.");
    return system;
}

// The module's text systems are the Pango host's, which answers the same.
std::size_t ConcurrentTextSystems() { return AllowedProcessors(); }

}  // namespace wendle
