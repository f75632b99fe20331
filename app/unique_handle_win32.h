// Move-only owners for Win32 handles and scope guards for GDI state. None
// converts implicitly to the raw handle: call get().
#pragma once

#include <windows.h>

#include <utility>

namespace wendle {

template <typename Handle, typename Close>
class UniqueHandle {
public:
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
    explicit operator bool() const noexcept { return value_ != Handle{}; }
    Handle release() noexcept { return std::exchange(value_, Handle{}); }
    void reset(Handle value = Handle{}) noexcept {
        const Handle old = std::exchange(value_, value);
        if (old != Handle{}) Close{}(old);
    }

private:
    Handle value_{};
};

struct GdiObjectCloser {
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
struct AcceleratorCloser {
    void operator()(HACCEL table) const noexcept { DestroyAcceleratorTable(table); }
};
struct KernelHandleCloser {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
struct LocalMemoryCloser {
    void operator()(void* memory) const noexcept { LocalFree(memory); }
};

using UniqueFont = UniqueHandle<HFONT, GdiObjectCloser>;
using UniqueBrush = UniqueHandle<HBRUSH, GdiObjectCloser>;
using UniquePen = UniqueHandle<HPEN, GdiObjectCloser>;
using UniqueAccelerators = UniqueHandle<HACCEL, AcceleratorCloser>;

// CreateFileW reports failure as INVALID_HANDLE_VALUE, which this owner never holds.
class UniqueFileHandle {
public:
    explicit UniqueFileHandle(HANDLE value) noexcept
        : handle_(value == INVALID_HANDLE_VALUE ? nullptr : value) {}
    HANDLE get() const noexcept { return handle_.get(); }
    explicit operator bool() const noexcept { return static_cast<bool>(handle_); }

private:
    UniqueHandle<HANDLE, KernelHandleCloser> handle_;
};

// BeginPaint .. EndPaint.
class PaintScope {
public:
    explicit PaintScope(HWND window) noexcept : window_(window) { dc_ = BeginPaint(window_, &paint_); }
    ~PaintScope() { EndPaint(window_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC dc() const noexcept { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_ = nullptr;
};

// Selects a GDI object into a device context and puts the previous one back.
class SelectScope {
public:
    // A null object (a font that could not be created) selects nothing.
    SelectScope(HDC dc, HGDIOBJ object) noexcept
        : dc_(dc), previous_(object != nullptr ? SelectObject(dc, object) : nullptr) {}
    ~SelectScope() {
        if (previous_ != nullptr) SelectObject(dc_, previous_);
    }
    SelectScope(const SelectScope&) = delete;
    SelectScope& operator=(const SelectScope&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace wendle
