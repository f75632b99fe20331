// COM on the calling thread for the life of a scope: CoInitializeEx at the
// start and, only if that succeeded, CoUninitialize at the end.
#pragma once

#include <objbase.h>

namespace wendle {

class ComApartment {
public:
    explicit ComApartment(DWORD model = COINIT_APARTMENTTHREADED) noexcept
        : result_(CoInitializeEx(nullptr, model)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    // The result of CoInitializeEx: S_FALSE when COM was already started on
    // this thread, RPC_E_CHANGED_MODE when it runs in another model.
    HRESULT result() const noexcept { return result_; }

private:
    HRESULT result_;
};

}  // namespace wendle
