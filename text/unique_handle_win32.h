// One move-only owner for every kind of Win32 handle. A kind is a small
// traits struct: the handle type, the value that means "none" (null for most,
// INVALID_HANDLE_VALUE for files) and the call that frees it. No owner
// converts implicitly to the raw handle: call get().
#pragma once

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <utility>

namespace wendle {

template <typename Kind>
class UniqueHandle {
public:
    using Handle = typename Kind::Handle;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(Handle value) noexcept : value_(value) {}
    UniqueHandle(UniqueHandle&& other) noexcept : value_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    Handle get() const noexcept { return value_; }
    explicit operator bool() const noexcept { return value_ != Kind::Empty(); }
    Handle release() noexcept { return std::exchange(value_, Kind::Empty()); }
    void reset(Handle value = Kind::Empty()) noexcept {
        const Handle old = std::exchange(value_, value);
        if (old != Kind::Empty()) Kind::Free(old);
    }
    // Frees what is held and lends the slot to a call that writes a new
    // handle into it (FormatMessageW's buffer, a shell string).
    Handle* out() noexcept {
        reset();
        return &value_;
    }

private:
    Handle value_ = Kind::Empty();
};

// The kinds whose empty value is null, freed by one call.
template <typename H, auto FreeCall>
struct NullEmptyKind {
    using Handle = H;
    static Handle Empty() noexcept { return nullptr; }
    static void Free(Handle value) noexcept { FreeCall(value); }
};

// CreateFileW reports failure as INVALID_HANDLE_VALUE, not null.
struct FileKind {
    using Handle = HANDLE;
    static Handle Empty() noexcept { return INVALID_HANDLE_VALUE; }
    static void Free(Handle value) noexcept { CloseHandle(value); }
};

namespace handle_kinds {
inline void CloseKernel(HANDLE value) noexcept { CloseHandle(value); }
inline void FreeLocal(void* value) noexcept { LocalFree(value); }
inline void FreeCoTask(void* value) noexcept { CoTaskMemFree(value); }
inline void FreeBstr(BSTR value) noexcept { SysFreeString(value); }
inline void DeleteGdiObject(HGDIOBJ value) noexcept { DeleteObject(value); }
inline void DeleteMemoryDc(HDC value) noexcept { DeleteDC(value); }
inline void DestroyMenuHandle(HMENU value) noexcept { DestroyMenu(value); }
inline void DestroyAccelerators(HACCEL value) noexcept { DestroyAcceleratorTable(value); }
inline void FreeLibraryModule(HMODULE value) noexcept { FreeLibrary(value); }
}  // namespace handle_kinds

using UniqueFile = UniqueHandle<FileKind>;
// Processes, threads, events: kernel objects whose failure value is null.
using UniqueKernelHandle = UniqueHandle<NullEmptyKind<HANDLE, handle_kinds::CloseKernel>>;
// Memory from LocalAlloc, FormatMessageW or CommandLineToArgvW, as T*.
template <typename T>
using UniqueLocalMemory = UniqueHandle<NullEmptyKind<T*, handle_kinds::FreeLocal>>;
// Memory from CoTaskMemAlloc, such as the strings the shell and COM hand out.
template <typename T>
using UniqueCoTaskMemory = UniqueHandle<NullEmptyKind<T*, handle_kinds::FreeCoTask>>;
// A string from SysAllocString, as COM automation interfaces return them.
using UniqueBstr = UniqueHandle<NullEmptyKind<BSTR, handle_kinds::FreeBstr>>;
using UniqueFont = UniqueHandle<NullEmptyKind<HFONT, handle_kinds::DeleteGdiObject>>;
using UniqueBrush = UniqueHandle<NullEmptyKind<HBRUSH, handle_kinds::DeleteGdiObject>>;
using UniquePen = UniqueHandle<NullEmptyKind<HPEN, handle_kinds::DeleteGdiObject>>;
using UniqueBitmap = UniqueHandle<NullEmptyKind<HBITMAP, handle_kinds::DeleteGdiObject>>;
// A device context from CreateCompatibleDC (not one from GetDC).
using UniqueMemoryDc = UniqueHandle<NullEmptyKind<HDC, handle_kinds::DeleteMemoryDc>>;
// A menu that no window holds; SetMenu hands it over (release()).
using UniqueMenu = UniqueHandle<NullEmptyKind<HMENU, handle_kinds::DestroyMenuHandle>>;
using UniqueAccelerators = UniqueHandle<NullEmptyKind<HACCEL, handle_kinds::DestroyAccelerators>>;
using UniqueModule = UniqueHandle<NullEmptyKind<HMODULE, handle_kinds::FreeLibraryModule>>;

}  // namespace wendle
