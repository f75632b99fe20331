// Windows.Storage.Streams.InMemoryRandomAccessStream: bytes in memory, a
// position, readable and writable.
#include <mutex>
#include <string>

#include "tests/viewer/stand_in/engine_win32.h"
#include "tests/viewer/stand_in/stand_in_bytes_win32.h"

namespace wendle::stand_in {
namespace {

// Keeps a byte string and a position behind one mutex and offers them through two interfaces: the
// WinRT stream for size and position, IStandInBytes for the bytes themselves. ReadAt and WriteAt
// take their offset from the caller and leave the position alone, so a writer that wants to append
// reads the position, writes there, then seeks past what it wrote. The lock covers a single call,
// not such a sequence.
class MemoryStream final : public RuntimeObject<MemoryStream, IRandomAccessStreamFull, IStandInBytes> {
public:
    static constexpr wchar_t ClassName[] = L"Windows.Storage.Streams.InMemoryRandomAccessStream";
    static constexpr const wchar_t* FactoryName = L"Windows.Storage.Streams.InMemoryRandomAccessStreamFactory";
    using Default = IRandomAccessStreamFull;

    void* Find(REFIID iid) {
        if (IsEqualGUID(iid, wrt::IID_IRandomAccessStream)) return static_cast<IRandomAccessStreamFull*>(this);
        if (IsEqualGUID(iid, IID_IStandInBytes)) return static_cast<IStandInBytes*>(this);
        return nullptr;
    }
    void Drop() noexcept {
        const std::lock_guard lock(mutex_);
        // Swapping with an empty temporary gives the buffer's memory back, where clear() could
        // keep the capacity.
        std::string().swap(bytes_);
    }

    HRESULT STDMETHODCALLTYPE get_Size(UINT64* value) override {
        if (value == nullptr) return E_POINTER;
        const std::lock_guard lock(mutex_);
        *value = bytes_.size();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Size(UINT64 value) override {
        const std::lock_guard lock(mutex_);
        try {
            // Growing fills with zero bytes and shrinking cuts the tail; position_ stays, so it
            // may lie past the new end. An exception must not leave a COM method, hence the catch.
            bytes_.resize(static_cast<std::size_t>(value));
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetInputStreamAt(UINT64, IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetOutputStreamAt(UINT64, IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Position(UINT64* value) override {
        if (value == nullptr) return E_POINTER;
        const std::lock_guard lock(mutex_);
        *value = position_;
        return S_OK;
    }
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
        *value = TRUE;
        return S_OK;
    }

    // A read at or past the end succeeds with an empty string. With 10 bytes held, ReadAt(8, 5)
    // gives 2 bytes and ReadAt(10, 5) none.
    HRESULT STDMETHODCALLTYPE ReadAt(UINT64 position, UINT32 size, std::string* bytes) override {
        if (bytes == nullptr) return E_POINTER;
        const std::lock_guard lock(mutex_);
        try {
            *bytes = position >= bytes_.size() ? std::string() : bytes_.substr(static_cast<std::size_t>(position), size);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE WriteAt(UINT64 position, const std::string* bytes) override {
        if (bytes == nullptr) return E_POINTER;
        const std::lock_guard lock(mutex_);
        try {
            const auto at = static_cast<std::size_t>(position);
            // replace throws when its start lies past the end, so the string grows first. With 4
            // bytes held, 3 bytes written at 6 make it 9 long, with zeros at 4 and 5.
            if (bytes_.size() < at + bytes->size()) bytes_.resize(at + bytes->size());
            bytes_.replace(at, bytes->size(), *bytes);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }

private:
    std::mutex mutex_;
    std::string bytes_;
    UINT64 position_ = 0;
};

}  // namespace

IActivationFactory* NewMemoryStreamFactory() {
    return Make<InstanceFactory<MemoryStream>>();
}

}  // namespace wendle::stand_in
