// How the stand-in's own streams (the file stream of its shcore and its
// in-memory stream) hand their bytes to its engine and decoder, which read
// no other kind of stream. Positions are absolute; the stream's own
// position is moved only through IRandomAccessStream.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <string>

#include "viewer/winrt_pdf_interfaces_win32.h"

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

namespace wendle::stand_in {

inline constexpr GUID IID_IStandInBytes = {0x5e1d7a30, 0x2b6c, 0x4f51, {0x9a, 0x1e, 0x77, 0x0c, 0x3d, 0x52, 0x8e, 0x14}};
struct IStandInBytes : IUnknown {
    // Up to size bytes from position; fewer at the end.
    virtual HRESULT STDMETHODCALLTYPE ReadAt(UINT64 position, UINT32 size, std::string* bytes) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteAt(UINT64 position, const std::string* bytes) = 0;
};

// IRandomAccessStream with the three methods after Seek.
struct IRandomAccessStreamFull : wrt::IRandomAccessStream {
    virtual HRESULT STDMETHODCALLTYPE CloneStream(wrt::IRandomAccessStream** stream) = 0;  // 12
    virtual HRESULT STDMETHODCALLTYPE get_CanRead(boolean* value) = 0;                      // 13
    virtual HRESULT STDMETHODCALLTYPE get_CanWrite(boolean* value) = 0;                     // 14
};

}  // namespace wendle::stand_in
