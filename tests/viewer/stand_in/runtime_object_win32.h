// The base of every stand-in object: IUnknown and IInspectable for one or
// more interfaces, free-threaded (agile), counted in the ledger. At the last
// release the object gives up what it holds (Drop) but its memory stays, so
// that a further AddRef or Release is caught and written to the ledger as a
// fault instead of touching freed memory. The stand-in lives only in tests.
#pragma once

#include <windows.h>
#include <inspectable.h>
#include <winstring.h>

#include <atomic>
#include <string>
#include <utility>

#include "tests/viewer/stand_in/ledger_win32.h"

// COM objects are released through their interfaces, never deleted through a
// base pointer.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

namespace wendle::stand_in {

inline constexpr GUID IID_IInspectableStandIn = {0xaf86e2e0, 0xb12d, 0x4c6a, {0x9c, 0x5a, 0xd7, 0xaa, 0x65, 0x10, 0x1e, 0x90}};
inline constexpr GUID IID_IAgileObject = {0x94ea2b94, 0xe9cc, 0x49e0, {0xc0, 0xff, 0xee, 0x64, 0xca, 0x8f, 0x5b, 0x90}};

// Self provides `void* Find(REFIID)` for its own interfaces (null when it
// has none of that IID) and `static constexpr wchar_t ClassName[]`.
template <typename Self, typename First, typename... Rest>
class RuntimeObject : public First, public Rest... {
public:
    RuntimeObject(const RuntimeObject&) = delete;
    RuntimeObject& operator=(const RuntimeObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (Dead("QueryInterface")) return E_UNEXPECTED;
        void* found = nullptr;
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IInspectableStandIn) || IsEqualGUID(iid, IID_IAgileObject)) {
            found = static_cast<First*>(this);
        } else {
            found = static_cast<Self*>(this)->Find(iid);
        }
        if (found == nullptr) return E_NOINTERFACE;
        ++references_;
        *object = found;
        return S_OK;
    }

    ULONG STDMETHODCALLTYPE AddRef() override {
        if (Dead("AddRef")) return 0;
        return static_cast<ULONG>(++references_);
    }

    ULONG STDMETHODCALLTYPE Release() override {
        if (Dead("Release")) return 0;
        const long left = --references_;
        if (left == 0) {
            static_cast<Self*>(this)->Drop();
            LedgerDied(Kind());
        }
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) override {
        if (count == nullptr || iids == nullptr) return E_POINTER;
        *count = 0;
        *iids = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* name) override {
        if (name == nullptr) return E_POINTER;
        return WindowsCreateString(Self::ClassName, static_cast<UINT32>(wcslen(Self::ClassName)), name);
    }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) override {
        if (level == nullptr) return E_POINTER;
        *level = BaseTrust;
        return S_OK;
    }

protected:
    RuntimeObject() { LedgerBorn(Kind()); }
    virtual ~RuntimeObject() = default;

    // What the object holds, given up at its last release (members that
    // are not released here stay until the process ends).
    void Drop() noexcept {}

private:
    static std::string Kind() {
        std::string kind;
        const wchar_t* name = Self::ClassName;
        for (const wchar_t* c = name; *c != 0; ++c) {
            if (*c == L'.') kind.clear(); else kind += static_cast<char>(*c);
        }
        return kind;
    }
    bool Dead(const char* call) const {
        if (references_ > 0) return false;
        LedgerFault(std::string(call) + " after the last Release: " + Kind());
        return true;
    }

    std::atomic<long> references_{1};
};

// A new object of T; the caller owns its one reference.
template <typename T, typename... Arguments>
T* Make(Arguments&&... arguments) {
    return new T(std::forward<Arguments>(arguments)...);
}

}  // namespace wendle::stand_in
