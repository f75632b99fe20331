// The stand-in shcore.dll: CreateRandomAccessStreamOnFile opens a file
// read-only as an IRandomAccessStream. Placed beside a copy of the program
// in a test folder, it is the one the program's import binds to, and also
// the one that the system DLLs' exports forwarded to shcore bind to: those
// it passes through to the system's shcore (shcore_pass_through.S).
#include <windows.h>

#include <mutex>
#include <string>

#include "tests/viewer/stand_in/ledger_win32.h"
#include "tests/viewer/stand_in/runtime_object_win32.h"
#include "tests/viewer/stand_in/settings_win32.h"
#include "tests/viewer/stand_in/stand_in_bytes_win32.h"

namespace wendle::stand_in {

// The viewer test counts this module's live objects from the ledger lines that begin with this
// word.
const char* const LedgerModule = "shcore";

namespace {

// A read-only stream over one file handle. It keeps two separate ways of reading apart: the
// position that Seek and get_Position share under the mutex, and ReadAt, which is told where to
// read.
class FileStream final : public RuntimeObject<FileStream, IRandomAccessStreamFull, IStandInBytes> {
public:
    static constexpr wchar_t ClassName[] = L"Windows.Storage.Streams.FileRandomAccessStream";

    // Takes over the handle; Drop closes it.
    explicit FileStream(HANDLE file) : file_(file) {}

    // Each cast picks the base whose method table belongs to the IID, since the two bases lie at
    // different addresses in the object. The reference is counted by QueryInterface, not here.
    void* Find(REFIID iid) {
        if (IsEqualGUID(iid, wrt::IID_IRandomAccessStream)) return static_cast<IRandomAccessStreamFull*>(this);
        if (IsEqualGUID(iid, IID_IStandInBytes)) return static_cast<IStandInBytes*>(this);
        return nullptr;
    }
    // The base class calls this through Self at the last Release. The object's memory is kept and
    // its destructor does not run then, so the handle has to be closed here.
    void Drop() noexcept {
        const std::lock_guard lock(mutex_);
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
    }

    HRESULT STDMETHODCALLTYPE get_Size(UINT64* value) override {
        if (value == nullptr) return E_POINTER;
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(file_, &size)) return HRESULT_FROM_WIN32(GetLastError());
        *value = static_cast<UINT64>(size.QuadPart);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Size(UINT64) override { return E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE GetInputStreamAt(UINT64, IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetOutputStreamAt(UINT64, IInspectable**) override { return E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE get_Position(UINT64* value) override {
        if (value == nullptr) return E_POINTER;
        const std::lock_guard lock(mutex_);
        *value = position_;
        return S_OK;
    }
    // Accepts a position past the end of the file too.
    HRESULT STDMETHODCALLTYPE Seek(UINT64 position) override {
        const std::lock_guard lock(mutex_);
        position_ = position;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CloneStream(wrt::IRandomAccessStream**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_CanRead(boolean* value) override {
        if (value == nullptr) return E_POINTER;
        *value = TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_CanWrite(boolean* value) override {
        if (value == nullptr) return E_POINTER;
        *value = FALSE;
        return S_OK;
    }

    // Reads without moving position_. In a file of 100 bytes, 32 bytes from position 90 give a
    // string of 10; from position 100 the read ends with ERROR_HANDLE_EOF, which counts as success
    // with an empty string.
    HRESULT STDMETHODCALLTYPE ReadAt(UINT64 position, UINT32 size, std::string* bytes) override {
        if (bytes == nullptr) return E_POINTER;
        try {
            // The string is sized first so that ReadFile can write straight into it. An exception
            // must not cross the COM boundary, so a failed allocation becomes a code.
            bytes->assign(size, '\0');
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        OVERLAPPED at{};
        // The 64-bit position goes in as two halves: 0x100000010 becomes Offset 0x10 and
        // OffsetHigh 1.
        at.Offset = static_cast<DWORD>(position & 0xFFFFFFFF);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        DWORD read = 0;
        if (size > 0 && !ReadFile(file_, bytes->data(), size, &read, &at) && GetLastError() != ERROR_HANDLE_EOF) {
            return HRESULT_FROM_WIN32(GetLastError());
        }
        bytes->resize(read);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE WriteAt(UINT64, const std::string*) override { return E_ACCESSDENIED; }

private:
    std::mutex mutex_;
    HANDLE file_;
    UINT64 position_ = 0;
};

}  // namespace
}  // namespace wendle::stand_in

// The list of names is included twice: here PASS declares a slot for each name, and in PassThrough
// it fills that slot.
#define PASS(name) extern "C" void* stand_in_real_##name;
#include "tests/viewer/stand_in/shcore_pass_through.inc"
#undef PASS

namespace {

// Fills the pass-through slots from the system's shcore, loaded by its full
// path so that it is not this module again.
bool PassThrough(HMODULE self) {
    // The directory has at most 259 characters when the check below passes; with the 11 of the
    // file name and the terminator that makes 271, within the 276 here.
    wchar_t path[MAX_PATH + 16];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    lstrcatW(path, L"\\shcore.dll");
    const HMODULE system = LoadLibraryW(path);
    // If the loader gave back this very module, the slots would lead to its own exports.
    if (system == nullptr || system == self) return false;
#define PASS(name) stand_in_real_##name = reinterpret_cast<void*>(GetProcAddress(system, #name));
#include "tests/viewer/stand_in/shcore_pass_through.inc"
#undef PASS
    return true;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) {
        // The failure goes to the ledger and the DLL still loads, so the program starts and a test
        // can report the fault.
        if (!PassThrough(instance)) wendle::stand_in::LedgerFault("the system's shcore could not be loaded");
    }
    return TRUE;
}

extern "C" __declspec(dllexport) HRESULT WINAPI CreateRandomAccessStreamOnFile(PCWSTR filePath, DWORD accessMode,
                                                                                REFIID riid, void** stream) {
    using namespace wendle::stand_in;
    if (stream == nullptr) return E_POINTER;
    *stream = nullptr;
    if (filePath == nullptr) return E_INVALIDARG;
    // A failure that a test asked for comes before the access mode and the file are looked at.
    if (const auto failure = FailureAt("open")) return *failure;
    if (accessMode != wendle::wrt::FileAccessModeRead) return E_NOTIMPL;  // this stand-in only reads
    // Others may read, rename or delete the file while the stream is open, but not write to it.
    const HANDLE file = CreateFileW(filePath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
    // Make gives one reference and a successful QueryInterface a second, so the Release leaves the
    // caller with exactly one. If the interface is refused, that Release is the last and closes
    // the file.
    FileStream* created = Make<FileStream>(file);
    const HRESULT hr = created->QueryInterface(riid, stream);
    created->Release();
    return hr;
}
