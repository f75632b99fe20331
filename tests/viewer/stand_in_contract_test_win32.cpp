// The stand-in engine keeps the asynchronous contracts of the Windows
// Runtime, whatever the product does with them: reached here as the
// program reaches it, through the prefix's activatable-class registry.
#include <windows.h>
#include <roapi.h>
#include <winstring.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "tests/app/window_queries_win32.h"
#include "tests/support/test_files.h"
#include "tests/viewer/stand_in/stand_in_bytes_win32.h"
#include "viewer/winrt_pdf_interfaces_win32.h"

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

namespace wendle {

// IAsyncInfo with the methods after get_ErrorCode. Outside the unnamed
// namespace: there, with no class of this file deriving from it, the
// compiler may take a call through it for one that never happens.
struct AsyncInfoWithCancel : wrt::IAsyncInfo {
    // Calls go by slot, so these two must stay in this order directly after get_ErrorCode;
    // swapped, a call to Cancel would reach Close.
    virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
};

namespace {

using Microsoft::WRL::ComPtr;
using Operation = wrt::IAsyncOperation<wrt::IPdfDocument>;
using namespace std::chrono_literals;

// Expected from GetResults while the operation is still running and after it was canceled.
constexpr HRESULT IllegalMethodCall = static_cast<HRESULT>(0x8000000E);
// Expected from a second put_Completed on the same operation.
constexpr HRESULT IllegalDelegateAssignment = static_cast<HRESULT>(0x80000018);

// Records how and where it was invoked.
class Handler final : public wrt::IAsyncOperationCompletedHandler<wrt::IPdfDocument> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, wrt::IID_AsyncOperationCompletedHandler_PdfDocument)) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }  // on the test's stack
    // The count goes up last: a test that polls calls from its own thread then finds status and
    // thread already set.
    HRESULT STDMETHODCALLTYPE Invoke(Operation*, wrt::AsyncStatus s) override {
        status = s;
        thread = GetCurrentThreadId();
        ++calls;
        return S_OK;
    }

    // The 1 stands for the test's own hold on the stack object. Back at 1, nobody else has a
    // pointer to it, and the test may leave the scope.
    std::atomic<ULONG> references{1};
    std::atomic<int> calls{0};
    std::atomic<wrt::AsyncStatus> status{wrt::AsyncStatus::Started};
    std::atomic<DWORD> thread{0};
};

class StandInContract : public ::testing::Test {
protected:
    // Builds what the tests share: the engine's factory and an in-memory stream that holds a
    // one-page PDF. COM comes first because the activations depend on it; the multithreaded
    // apartment lets a handler be invoked on a worker thread without a message loop here.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        // A string reference borrows both the header and the text, so the header must outlive the
        // activation call; there is nothing to delete afterwards.
        HSTRING_HEADER header{};
        HSTRING name = nullptr;
        ASSERT_EQ(WindowsCreateStringReference(wrt::PdfDocumentClass, static_cast<UINT32>(wcslen(wrt::PdfDocumentClass)),
                                               &header, &name), S_OK);
        ASSERT_EQ(RoGetActivationFactory(name, wrt::IID_IPdfDocumentStatics,
                                         reinterpret_cast<void**>(documents_.GetAddressOf())), S_OK)
            << "the stand-in engine is not registered in this prefix";
        HSTRING_HEADER streamHeader{};
        HSTRING streamName = nullptr;
        WindowsCreateStringReference(wrt::InMemoryRandomAccessStreamClass,
                                     static_cast<UINT32>(wcslen(wrt::InMemoryRandomAccessStreamClass)), &streamHeader,
                                     &streamName);
        ComPtr<IInspectable> stream;
        ASSERT_EQ(RoActivateInstance(streamName, stream.GetAddressOf()), S_OK);
        // Both interfaces belong to one object: bytes fills it and goes at the end of SetUp, while
        // stream_ keeps it alive for the test.
        ASSERT_EQ(stream->QueryInterface(wrt::IID_IRandomAccessStream, reinterpret_cast<void**>(stream_.GetAddressOf())), S_OK);
        ComPtr<stand_in::IStandInBytes> bytes;
        ASSERT_EQ(stream->QueryInterface(stand_in::IID_IStandInBytes, reinterpret_cast<void**>(bytes.GetAddressOf())), S_OK);
        // The MediaBox stands on the page tree node and not on the page, so the page's size is
        // right only if the engine inherits it.
        const std::string pdf =
            "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages /Kids [3 0 R] "
            "/Count 1 /MediaBox [0 0 792 612] >>\nendobj\n3 0 obj\n<< /Type /Page /Parent 2 0 R >>\nendobj\n"
            "trailer\n<< /Root 1 0 R >>\n";
        ASSERT_EQ(bytes->WriteAt(0, &pdf), S_OK);
    }
    // The interfaces are released before CoUninitialize, as they must not outlive COM on this
    // thread. Clearing the variable keeps one test's settings from reaching the next.
    void TearDown() override {
        SetEnvironmentVariableW(L"WENDLE_STAND_IN", nullptr);
        stream_.Reset();
        documents_.Reset();
        CoUninitialize();
    }

    ComPtr<Operation> Load(const wchar_t* settings) {
        // The variable has to be set before the call, since the engine reads it as it works. It
        // stays in force until the next Load or TearDown.
        SetEnvironmentVariableW(L"WENDLE_STAND_IN", settings);
        ComPtr<Operation> operation;
        EXPECT_EQ(documents_->LoadFromStreamAsync(stream_.Get(), operation.GetAddressOf()), S_OK);
        return operation;
    }
    static wrt::AsyncStatus Status(Operation* operation) {
        ComPtr<wrt::IAsyncInfo> info;
        operation->QueryInterface(wrt::IID_IAsyncInfo, reinterpret_cast<void**>(info.GetAddressOf()));
        wrt::AsyncStatus status = wrt::AsyncStatus::Started;
        info->get_Status(&status);
        return status;
    }
    static HRESULT ErrorCode(Operation* operation) {
        ComPtr<wrt::IAsyncInfo> info;
        operation->QueryInterface(wrt::IID_IAsyncInfo, reinterpret_cast<void**>(info.GetAddressOf()));
        HRESULT code = S_OK;
        info->get_ErrorCode(&code);
        return code;
    }

    // Lets the operation go and waits until it has let go of the handler,
    // which lives on the test's stack.
    static void Release(ComPtr<Operation>& operation, const Handler& handler) {
        operation.Reset();
        EXPECT_TRUE(testing::PollUntil([&] { return handler.references == 1; }, 10s)) << "the handler was kept";
    }

    ComPtr<wrt::IPdfDocumentStatics> documents_;
    ComPtr<wrt::IRandomAccessStream> stream_;
};

// With completion=immediate the operation is finished when Load returns. There is thus no later
// moment to report from, and put_Completed itself has to invoke the handler.
TEST_F(StandInContract, AnOperationCompleteAtOnceInvokesItsHandlerInsidePutCompleted) {
    ComPtr<Operation> operation = Load(L"completion=immediate");
    EXPECT_EQ(Status(operation.Get()), wrt::AsyncStatus::Completed);
    Handler handler;
    ASSERT_EQ(operation->put_Completed(&handler), S_OK);
    // Checked without polling, because a call that came a little later would break the contract as
    // well.
    EXPECT_EQ(handler.calls, 1) << "not invoked before put_Completed returned";
    EXPECT_EQ(handler.thread, GetCurrentThreadId());
    EXPECT_EQ(handler.status, wrt::AsyncStatus::Completed);
    // An operation takes one handler. The second is refused and must not be invoked, even though
    // the result is already there.
    Handler second;
    EXPECT_EQ(operation->put_Completed(&second), IllegalDelegateAssignment);
    EXPECT_EQ(second.calls, 0);
    ComPtr<wrt::IPdfDocument> document;
    ASSERT_EQ(operation->GetResults(document.GetAddressOf()), S_OK);
    UINT32 pages = 0;
    document->get_PageCount(&pages);
    EXPECT_EQ(pages, 1u);
    ComPtr<wrt::IPdfPage> page;
    ASSERT_EQ(document->GetPage(0, page.GetAddressOf()), S_OK);
    wrt::Size size{};
    page->get_Size(&size);
    // 792 points × 96 / 72 = 1056 and 612 × 96 / 72 = 816.
    EXPECT_EQ(size.Width, 1056.0f) << "the MediaBox inherited from the page tree, in 1/96 inch";
    EXPECT_EQ(size.Height, 816.0f);
    // Pages count from zero, so in a document of one page index 1 is the first past the end.
    EXPECT_EQ(document->GetPage(1, page.ReleaseAndGetAddressOf()), E_INVALIDARG);
    Release(operation, handler);
}

TEST_F(StandInContract, AnOperationCompletedLaterInvokesItsHandlerFromAnotherThread) {
    // The 300 ms leave time to see the operation as Started, ask for results too early and set the
    // handler before the work ends.
    ComPtr<Operation> operation = Load(L"delay=300");
    EXPECT_EQ(Status(operation.Get()), wrt::AsyncStatus::Started);
    ComPtr<wrt::IPdfDocument> document;
    EXPECT_EQ(operation->GetResults(document.GetAddressOf()), IllegalMethodCall) << "results before completion";
    Handler handler;
    ASSERT_EQ(operation->put_Completed(&handler), S_OK);
    EXPECT_EQ(handler.calls, 0);
    ASSERT_TRUE(testing::PollUntil([&] { return handler.calls == 1; }, 10s));
    // The handler recorded the thread it ran on; it must be the operation's and not the one that
    // called put_Completed.
    EXPECT_NE(handler.thread, GetCurrentThreadId());
    EXPECT_EQ(handler.status, wrt::AsyncStatus::Completed);
    EXPECT_EQ(operation->GetResults(document.GetAddressOf()), S_OK);
    Release(operation, handler);
}

TEST_F(StandInContract, ErrorsAndCancellationReachTheHandlerWithTheirCodes) {
    // In the error rows the code given in the settings comes back both from get_ErrorCode and from
    // GetResults. A canceled operation differs: get_ErrorCode gives the code for "canceled by the
    // user", while GetResults is an illegal call.
    const struct {
        const wchar_t* settings;
        wrt::AsyncStatus status;
        HRESULT code;
        HRESULT results;
    } cases[] = {
        {L"fail=load:0x8007000D", wrt::AsyncStatus::Error, static_cast<HRESULT>(0x8007000D), static_cast<HRESULT>(0x8007000D)},
        {L"fail=load:0x8007000D;completion=immediate", wrt::AsyncStatus::Error, static_cast<HRESULT>(0x8007000D),
         static_cast<HRESULT>(0x8007000D)},
        {L"cancel=load", wrt::AsyncStatus::Canceled, static_cast<HRESULT>(0x800704C7), IllegalMethodCall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Narrow(c.settings));
        ComPtr<Operation> operation = Load(c.settings);
        Handler handler;
        ASSERT_EQ(operation->put_Completed(&handler), S_OK);
        // In the immediate row the handler has already run and the first poll succeeds; the other
        // rows wait for the worker thread.
        ASSERT_TRUE(testing::PollUntil([&] { return handler.calls == 1; }, 10s));
        EXPECT_EQ(handler.status, c.status);
        EXPECT_EQ(ErrorCode(operation.Get()), c.code);
        ComPtr<wrt::IPdfDocument> document;
        EXPECT_EQ(operation->GetResults(document.GetAddressOf()), c.results);
        // A failed GetResults must leave the caller without an object.
        EXPECT_EQ(document, nullptr);
        Release(operation, handler);
    }
    // Cancel while the work is still pending: the handler hears Canceled once.
    ComPtr<Operation> operation = Load(L"delay=300");
    Handler handler;
    ASSERT_EQ(operation->put_Completed(&handler), S_OK);
    ComPtr<AsyncInfoWithCancel> info;
    // Asks for IAsyncInfo's own IID and uses the answer as the longer type, which works because
    // the object's table goes on with Cancel and Close.
    ASSERT_EQ(operation->QueryInterface(wrt::IID_IAsyncInfo, reinterpret_cast<void**>(info.GetAddressOf())), S_OK);
    EXPECT_EQ(info->Cancel(), S_OK);
    // No polling here either: the handler must have heard of the cancellation before Cancel
    // returns.
    EXPECT_EQ(handler.calls, 1);
    EXPECT_EQ(handler.status, wrt::AsyncStatus::Canceled);
    // Twice the delay of 300 ms, so the worker's own end falls within this wait and a second call
    // would be counted.
    Sleep(600);
    EXPECT_EQ(handler.calls, 1) << "the late result reached the handler after Cancel";
    // This pointer holds the operation too, so it goes first; otherwise the Reset in Release would
    // not give up the test's last reference.
    info.Reset();
    Release(operation, handler);
}

}  // namespace
}  // namespace wendle
