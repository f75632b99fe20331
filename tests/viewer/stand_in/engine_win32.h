// The stand-in engine's classes, one maker per runtime class, for its
// DllGetActivationFactory.
#pragma once

#include <windows.h>
#include <activation.h>

#include "tests/viewer/stand_in/runtime_object_win32.h"

namespace wendle::stand_in {

inline constexpr GUID IID_IActivationFactoryStandIn = {0x00000035, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Each returns a new factory with one reference.
IActivationFactory* NewPdfDocumentFactory();
IActivationFactory* NewRenderOptionsFactory();
IActivationFactory* NewMemoryStreamFactory();
IActivationFactory* NewBitmapDecoderFactory();
IActivationFactory* NewBitmapEncoderFactory();
IActivationFactory* NewBitmapTransformFactory();

// The factory of a class whose instances are made by make; the class has
// no statics.
template <typename Instance>
class InstanceFactory final : public RuntimeObject<InstanceFactory<Instance>, IActivationFactory> {
public:
    static constexpr const wchar_t* ClassName = Instance::FactoryName;
    void* Find(REFIID iid) {
        return IsEqualGUID(iid, IID_IActivationFactoryStandIn) ? static_cast<IActivationFactory*>(this) : nullptr;
    }
    HRESULT STDMETHODCALLTYPE ActivateInstance(IInspectable** instance) override {
        if (instance == nullptr) return E_POINTER;
        *instance = nullptr;
        try {
            Instance* made = Make<Instance>();
            *instance = static_cast<IInspectable*>(static_cast<typename Instance::Default*>(made));
            return S_OK;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
};

}  // namespace wendle::stand_in
