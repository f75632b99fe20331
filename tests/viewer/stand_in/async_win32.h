// IAsyncAction and IAsyncOperation<Result> as the Windows Runtime documents
// them. The work runs either inside the call that starts the operation (so
// it is complete before the caller sees it, and put_Completed invokes the
// handler on the caller's thread before it returns) or later on a thread of
// its own. A failed step completes as Error with its code in get_ErrorCode;
// a canceled one as Canceled. put_Completed takes one handler only
// (E_ILLEGAL_DELEGATE_ASSIGNMENT after that); GetResults is refused until
// the operation has completed.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "tests/viewer/stand_in/runtime_object_win32.h"
#include "tests/viewer/stand_in/settings_win32.h"
#include "viewer/winrt_pdf_interfaces_win32.h"

namespace wendle::stand_in {

using Microsoft::WRL::ComPtr;

// IAsyncInfo with the two methods after get_ErrorCode.
struct IAsyncInfoFull : wrt::IAsyncInfo {
    virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;  // 9
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;   // 10
};

inline constexpr HRESULT IllegalMethodCall = static_cast<HRESULT>(0x8000000E);           // E_ILLEGAL_METHOD_CALL
inline constexpr HRESULT IllegalDelegateAssignment = static_cast<HRESULT>(0x80000018);   // E_ILLEGAL_DELEGATE_ASSIGNMENT
inline constexpr HRESULT Cancelled = static_cast<HRESULT>(0x800704C7);                    // HRESULT of ERROR_CANCELLED

// Interface: IAsyncAction or IAsyncOperation<R>; Handler its completion
// handler; Value what the work produces (ComPtr<R>, or a bool for actions).
template <typename Self, typename Interface, typename Handler, typename Value>
class AsyncBase : public RuntimeObject<Self, Interface, IAsyncInfoFull> {
public:
    using Work = std::function<HRESULT(Value&)>;

    void* Find(REFIID iid) {
        if (IsEqualGUID(iid, Self::Iid)) return static_cast<Interface*>(this);
        if (IsEqualGUID(iid, wrt::IID_IAsyncInfo)) return static_cast<IAsyncInfoFull*>(this);
        return nullptr;
    }

    // Runs the work now or on its own thread, as the settings say. step
    // names the work for fail=, cancel= and the delays.
    void Start(std::string_view step, std::optional<std::uint32_t> page, Work work) {
        work_ = std::move(work);
        step_ = std::string(step);
        page_ = page;
        const Settings settings = CurrentSettings();
        if (settings.immediate) {
            Run();
            return;
        }
        delay_ = step == "render" && settings.renderDelay ? *settings.renderDelay : settings.delay;
        this->AddRef();  // the thread's
        const HANDLE thread = CreateThread(nullptr, 0, &AsyncBase::ThreadMain, this, 0, nullptr);
        if (thread == nullptr) {
            Run();
            this->Release();
            return;
        }
        CloseHandle(thread);
    }

    HRESULT STDMETHODCALLTYPE put_Completed(Handler* handler) override {
        if (handler == nullptr) return E_INVALIDARG;
        std::unique_lock lock(mutex_);
        if (closed_) return IllegalMethodCall;
        if (assigned_) return IllegalDelegateAssignment;
        assigned_ = true;
        handler_ = handler;
        if (status_ == wrt::AsyncStatus::Started) return S_OK;
        const wrt::AsyncStatus status = status_;
        lock.unlock();
        handler->Invoke(static_cast<Interface*>(this), status);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_Completed(Handler** handler) override {
        if (handler == nullptr) return E_POINTER;
        const std::lock_guard lock(mutex_);
        *handler = handler_.Get();
        if (*handler != nullptr) (*handler)->AddRef();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) override {
        if (id == nullptr) return E_POINTER;
        *id = static_cast<UINT32>(reinterpret_cast<UINT_PTR>(this) & 0x7FFFFFFF) | 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Status(wrt::AsyncStatus* status) override {
        if (status == nullptr) return E_POINTER;
        const std::lock_guard lock(mutex_);
        if (closed_) return IllegalMethodCall;
        *status = status_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* errorCode) override {
        if (errorCode == nullptr) return E_POINTER;
        const std::lock_guard lock(mutex_);
        if (closed_) return IllegalMethodCall;
        *errorCode = error_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Cancel() override {
        Finish(wrt::AsyncStatus::Canceled, Cancelled, Value{});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override {
        const std::lock_guard lock(mutex_);
        if (status_ == wrt::AsyncStatus::Started) return IllegalMethodCall;
        closed_ = true;
        return S_OK;
    }

    // The operation holds the last reference to its handler once the caller
    // has stopped waiting: one left after that is the caller's leak.
    void Drop() noexcept {
        const std::lock_guard lock(mutex_);
        if (Handler* handler = handler_.Detach()) {
            if (const ULONG left = handler->Release(); left != 0) {
                LedgerFault(step_ + " completion handler still referenced (" + std::to_string(left) +
                            ") when its operation went");
            }
        }
        result_ = Value{};
        work_ = nullptr;
    }

protected:
    // The value of a completed operation; the refusal otherwise.
    HRESULT Results(Value& value) {
        const std::lock_guard lock(mutex_);
        if (closed_) return IllegalMethodCall;
        if (status_ == wrt::AsyncStatus::Error) return error_;
        if (status_ != wrt::AsyncStatus::Completed) return IllegalMethodCall;
        value = result_;
        return S_OK;
    }

private:
    static DWORD WINAPI ThreadMain(void* parameter) {
        auto* self = static_cast<AsyncBase*>(parameter);
        Sleep(self->delay_);
        self->Run();
        self->Release();
        return 0;
    }

    void Run() {
        Work work;
        {
            const std::lock_guard lock(mutex_);
            work.swap(work_);
        }
        if (CanceledAt(step_)) {
            Finish(wrt::AsyncStatus::Canceled, Cancelled, Value{});
            return;
        }
        if (const std::optional<HRESULT> failure = FailureAt(step_, page_)) {
            Finish(wrt::AsyncStatus::Error, *failure, Value{});
            return;
        }
        Value value{};
        HRESULT hr = E_UNEXPECTED;
        try {
            hr = work ? work(value) : E_UNEXPECTED;
        } catch (...) {
            hr = E_OUTOFMEMORY;
        }
        work = nullptr;  // what it held goes before the caller hears of the end
        if (FAILED(hr)) {
            Finish(wrt::AsyncStatus::Error, hr, Value{});
        } else {
            Finish(wrt::AsyncStatus::Completed, S_OK, std::move(value));
        }
    }

    // The first end wins: a late result after Cancel is dropped.
    void Finish(wrt::AsyncStatus status, HRESULT error, Value value) {
        ComPtr<Handler> handler;
        {
            const std::lock_guard lock(mutex_);
            if (status_ != wrt::AsyncStatus::Started) return;
            status_ = status;
            error_ = error;
            result_ = std::move(value);
            handler = handler_;
        }
        LedgerNote(step_ + (status == wrt::AsyncStatus::Completed ? " completed"
                            : status == wrt::AsyncStatus::Canceled ? " canceled"
                                                                    : " failed") +
                   (GetCurrentThreadId() == callerThread_ ? " on the caller's thread" : " on its own thread"));
        if (handler) handler->Invoke(static_cast<Interface*>(this), status);
    }

    std::mutex mutex_;
    wrt::AsyncStatus status_ = wrt::AsyncStatus::Started;
    HRESULT error_ = S_OK;
    bool assigned_ = false;
    bool closed_ = false;
    ComPtr<Handler> handler_;
    Value result_{};
    Work work_;
    std::string step_;
    std::optional<std::uint32_t> page_;
    DWORD delay_ = 0;
    DWORD callerThread_ = GetCurrentThreadId();
};

template <typename Result, const GUID& OperationIid>
class AsyncOperation final
    : public AsyncBase<AsyncOperation<Result, OperationIid>, wrt::IAsyncOperation<Result>,
                       wrt::IAsyncOperationCompletedHandler<Result>, ComPtr<Result>> {
public:
    static constexpr wchar_t ClassName[] = L"Windows.Foundation.IAsyncOperation";
    static constexpr const GUID& Iid = OperationIid;

    HRESULT STDMETHODCALLTYPE GetResults(Result** results) override {
        if (results == nullptr) return E_POINTER;
        *results = nullptr;
        ComPtr<Result> value;
        const HRESULT hr = this->Results(value);
        if (FAILED(hr)) return hr;
        *results = value.Detach();
        return S_OK;
    }
};

class AsyncAction final
    : public AsyncBase<AsyncAction, wrt::IAsyncAction, wrt::IAsyncActionCompletedHandler, bool> {
public:
    static constexpr wchar_t ClassName[] = L"Windows.Foundation.IAsyncAction";
    static constexpr const GUID& Iid = wrt::IID_IAsyncAction;

    HRESULT STDMETHODCALLTYPE GetResults() override {
        bool done = false;
        return this->Results(done);
    }
};

}  // namespace wendle::stand_in
