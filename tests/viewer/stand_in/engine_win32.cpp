// The stand-in engine's entry: the factory of each runtime class it stands
// in for, as the Windows Runtime's activation asks for them.
#include <windows.h>
#include <winstring.h>

#include <string>
#include <string_view>

#include "tests/viewer/stand_in/engine_win32.h"
#include "tests/viewer/stand_in/settings_win32.h"
#include "viewer/winrt_pdf_interfaces_win32.h"

namespace wendle::stand_in {

// Append in the ledger puts this word at the front of a line, so a note from here reads "engine
// note factory ...".
const char* const LedgerModule = "engine";

namespace {

// Works per UTF-16 unit: units from 0x80 up become '?', so a character outside the basic plane
// gives two of them. That keeps the ledger line plain ASCII.
std::string Narrow(std::wstring_view text) {
    std::string out;
    for (const wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace
}  // namespace wendle::stand_in

extern "C" __declspec(dllexport) HRESULT WINAPI DllGetActivationFactory(HSTRING classId, IActivationFactory** factory) {
    using namespace wendle::stand_in;
    namespace wrt = wendle::wrt;
    if (factory == nullptr) return E_POINTER;
    *factory = nullptr;
    UINT32 length = 0;
    // The buffer belongs to classId and is not freed here; name is a view into it. A null HSTRING
    // gives length 0, which matches no class.
    const wchar_t* raw = WindowsGetStringRawBuffer(classId, &length);
    const std::wstring_view name(raw, length);
    // Noted before the lookup, so a class that gets refused shows up in the ledger too.
    LedgerNote("factory " + Narrow(name));
    // Exceptions must not cross this C entry point, so a throwing maker is turned into an HRESULT.
    try {
        if (name == wrt::PdfDocumentClass) {
            // The engine itself failing to load.
            if (const auto failure = FailureAt("factory")) return *failure;
            *factory = NewPdfDocumentFactory();
        } else if (name == wrt::PdfPageRenderOptionsClass) {
            *factory = NewRenderOptionsFactory();
        } else if (name == wrt::BitmapDecoderClass) {
            *factory = NewBitmapDecoderFactory();
        } else if (name == wrt::BitmapEncoderClass) {
            *factory = NewBitmapEncoderFactory();
        } else if (name == wrt::BitmapTransformClass) {
            *factory = NewBitmapTransformFactory();
        } else if (name == wrt::InMemoryRandomAccessStreamClass) {
            *factory = NewMemoryStreamFactory();
        } else {
            // *factory is still null here, as it is on the other failing returns after the first
            // check.
            return CLASS_E_CLASSNOTAVAILABLE;
        }
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
