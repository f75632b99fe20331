// ITextRange2 of the rich-edit Text Object Model, for reading a hyperlink
// field's target back (GetURL). The Windows SDK's tom.h declares it; the
// mingw-w64 headers stop at ITextSelection, so the methods before GetURL are
// declared here in their published order, which fixes GetURL's slot.
#pragma once

#include <windows.h>
#include <richole.h>
#include <tom.h>

namespace wendle {

// {C241F5E2-7206-11D8-A2C7-00A0D1D6C6B3}
inline constexpr GUID TextRange2Id{0xC241F5E2, 0x7206, 0x11D8, {0xA2, 0xC7, 0x00, 0xA0, 0xD1, 0xD6, 0xC6, 0xB3}};
// {8CC497C0-A1DF-11CE-8098-00AA0047BE5D}
inline constexpr GUID TextDocumentId{0x8CC497C0, 0xA1DF, 0x11CE, {0x80, 0x98, 0x00, 0xAA, 0x00, 0x47, 0xBE, 0x5D}};

#ifdef __ITextRange2_INTERFACE_DEFINED__
using TextRange2 = ::ITextRange2;
#else
// Only GetURL is called; the other slots take opaque pointers of the same size
// as the interfaces they really take. COM interfaces are released, never
// deleted, so they have no virtual destructor.
#ifdef __GNUC__
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
struct TextRange2 : public ITextSelection {
    virtual HRESULT STDMETHODCALLTYPE GetCch(LONG* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCells(IUnknown** cells) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetColumn(IUnknown** column) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCount(LONG* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDuplicate2(IUnknown** range) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFont2(IUnknown** font) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFont2(IUnknown* font) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFormattedText2(IUnknown** range) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFormattedText2(IUnknown* range) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetGravity(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetGravity(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPara2(IUnknown** paragraph) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPara2(IUnknown* paragraph) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRow(IUnknown** row) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStartPara(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTable(IUnknown** table) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetURL(BSTR* url) = 0;
};
#ifdef __GNUC__
#pragma GCC diagnostic pop
#endif
#endif

}  // namespace wendle
