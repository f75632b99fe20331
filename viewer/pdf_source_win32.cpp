// The Windows rasteriser: the system's PDF engine (Windows.Data.Pdf) renders
// a page into an in-memory PNG, and the imaging decoder turns it into BGRA
// pixels. Everything runs on the worker thread, in the multithreaded COM
// apartment; each asynchronous call is waited for through its completion
// handler.
#include <windows.h>
#include <roapi.h>
#include <winstring.h>
#include <wrl/client.h>

#include <atomic>
#include <cstdio>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "text/com_apartment_win32.h"
#include "text/errors.h"
#include "text/wide_text_win32.h"
#include "viewer/pdf_source.h"
#include "viewer/render_page.h"
#include "viewer/winrt_pdf_interfaces_win32.h"

// The completion handlers below are COM objects, released through their
// interfaces and never deleted through a base pointer.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

// Opens a file as a random-access stream; riid selects the interface written to stream. C linkage
// makes the name match the system library's export.
extern "C" HRESULT WINAPI CreateRandomAccessStreamOnFile(PCWSTR filePath, DWORD accessMode, REFIID riid,
                                                         void** stream);

namespace wendle {
namespace {

using Microsoft::WRL::ComPtr;

// A marker interface without methods. The completion handler answers to it, so the system may call
// the handler directly from any thread instead of marshalling the call.
constexpr GUID IID_IAgileObject = wrt::Iid(0x94ea2b94, 0xe9cc, 0x49e0, 0xc0, 0xff, 0xee, 0x64, 0xca, 0x8f, 0x5b, 0x90);

// The system's text for a failed HRESULT; the code itself when it has none.
[[noreturn]] void ThrowFailure(HRESULT hr) {
    if (std::optional<std::string> description = FindSystemErrorDescription(static_cast<std::uint32_t>(hr))) {
        throw RasteriserError(*description);
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
    throw RasteriserError(std::string("The system reported error ") + code + ".");
}

void Check(HRESULT hr) {
    if (FAILED(hr)) ThrowFailure(hr);
}

// A runtime class name as a string reference: no allocation, nothing to free.
class ClassName {
public:
    // Takes the array by reference so that its length is known at compile time. N counts the
    // terminating null, which the string length must leave out: an array of 5 characters gives
    // length 4.
    template <std::size_t N>
    explicit ClassName(const wchar_t (&name)[N]) {
        Check(WindowsCreateStringReference(name, static_cast<UINT32>(N - 1), &header_, &string_));
    }
    // The string handle refers to header_ inside this object, so a copy would hold a handle into
    // another object's storage.
    ClassName(const ClassName&) = delete;
    ClassName& operator=(const ClassName&) = delete;
    HSTRING get() const noexcept { return string_; }

private:
    HSTRING_HEADER header_{};
    HSTRING string_ = nullptr;
};

// Gets the interface that carries a class's static methods. The name reference only has to live
// until the call returns.
template <typename Interface, std::size_t N>
ComPtr<Interface> Factory(const wchar_t (&name)[N], const GUID& iid) {
    const ClassName className(name);
    ComPtr<Interface> factory;
    Check(RoGetActivationFactory(className.get(), iid, reinterpret_cast<void**>(factory.GetAddressOf())));
    return factory;
}

// Activation hands back the general IInspectable, so the wanted interface needs a second query.
// The first reference is dropped on return and the typed one keeps the object alive.
template <typename Interface, std::size_t N>
ComPtr<Interface> Activate(const wchar_t (&name)[N], const GUID& iid) {
    const ClassName className(name);
    ComPtr<IInspectable> instance;
    Check(RoActivateInstance(className.get(), instance.GetAddressOf()));
    ComPtr<Interface> typed;
    Check(instance->QueryInterface(iid, reinterpret_cast<void**>(typed.GetAddressOf())));
    return typed;
}

template <typename Interface>
ComPtr<Interface> Query(IUnknown* object, const GUID& iid) {
    ComPtr<Interface> typed;
    Check(object->QueryInterface(iid, reinterpret_cast<void**>(typed.GetAddressOf())));
    return typed;
}

// The completion handler of one asynchronous call; the worker sleeps until
// the system invokes it (on any thread, hence agile).
template <typename Operation, typename Handler>
class CompletionWaiter final : public Handler {
public:
    // The handler's interface id differs for each result type, so it is passed in and compared at
    // run time.
    explicit CompletionWaiter(const GUID& iid) : iid_(iid) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, iid_) || IsEqualGUID(iid, IID_IAgileObject)) {
            *object = static_cast<Handler*>(this);
            // The caller receives a reference of its own, as COM requires of a successful query.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    // Status and flag change together under the lock, so the waiting thread never sees done_ set
    // with an old status. The flag also remembers a completion that arrives before Wait is called.
    HRESULT STDMETHODCALLTYPE Invoke(Operation*, wrt::AsyncStatus status) override {
        std::lock_guard lock(mutex_);
        status_ = status;
        done_ = true;
        completed_.notify_all();
        return S_OK;
    }

    // Returns at once when Invoke has already run. Otherwise it sleeps without a time limit, and
    // the predicate sends it back to sleep after a spurious wake-up.
    wrt::AsyncStatus Wait() {
        std::unique_lock lock(mutex_);
        completed_.wait(lock, [&] { return done_; });
        return status_;
    }

private:
    // Starts at one for the creator, which must adopt that reference rather than add another.
    std::atomic<ULONG> references_{1};
    GUID iid_;
    std::mutex mutex_;
    std::condition_variable completed_;
    bool done_ = false;
    wrt::AsyncStatus status_ = wrt::AsyncStatus::Started;
};

// Waits until the operation has completed; raises its error when it failed.
template <typename Operation, typename Handler>
void Await(Operation* operation, const GUID& handlerIid) {
    // Takes over the new object's reference. Not Attach: mingw-w64's adds a
    // reference of its own, and every waiter would stay alive.
    ComPtr<CompletionWaiter<Operation, Handler>> waiter;
    *waiter.ReleaseAndGetAddressOf() = new CompletionWaiter<Operation, Handler>(handlerIid);
    Check(operation->put_Completed(waiter.Get()));
    if (waiter->Wait() == wrt::AsyncStatus::Completed) return;
    HRESULT error = E_FAIL;
    ComPtr<wrt::IAsyncInfo> info;
    if (SUCCEEDED(operation->QueryInterface(wrt::IID_IAsyncInfo, reinterpret_cast<void**>(info.GetAddressOf())))) {
        if (FAILED(info->get_ErrorCode(&error)) || SUCCEEDED(error)) error = E_FAIL;
    }
    ThrowFailure(error);
}

void AwaitAction(wrt::IAsyncAction* action) {
    Await<wrt::IAsyncAction, wrt::IAsyncActionCompletedHandler>(action, wrt::IID_AsyncActionCompletedHandler);
}

// Results may be fetched only after completion, which Await ensures by raising in every other
// case. A call that succeeds but yields null is turned into an error, so callers can use the
// pointer unchecked.
template <typename Result>
ComPtr<Result> AwaitResult(wrt::IAsyncOperation<Result>* operation, const GUID& handlerIid) {
    Await<wrt::IAsyncOperation<Result>, wrt::IAsyncOperationCompletedHandler<Result>>(operation, handlerIid);
    ComPtr<Result> result;
    Check(operation->GetResults(result.GetAddressOf()));
    if (!result) ThrowFailure(E_POINTER);
    return result;
}

// What every page needs from its document, fetched once.
struct Imaging {
    ComPtr<wrt::IBitmapDecoderStatics> decoders;
    GUID pngEncoder{};
};

// Holds a reference to the Imaging inside its document, not a copy, so a page must not outlive the
// document that made it.
class SystemPdfPage final : public PdfPage {
public:
    SystemPdfPage(ComPtr<wrt::IPdfPage> page, const Imaging& imaging) : page_(std::move(page)), imaging_(imaging) {}

    PageSize Size() override {
        wrt::Size size{};
        Check(page_->get_Size(&size));
        return {size.Width, size.Height};
    }

    // The size in the result is read from the decoded frame, not copied from the arguments.
    // RenderPage then checks it against the byte count.
    RenderedPixels Render(std::uint32_t width, std::uint32_t height) override {
        auto stream = Activate<wrt::IRandomAccessStream>(wrt::InMemoryRandomAccessStreamClass,
                                                         wrt::IID_IRandomAccessStream);
        auto options = Activate<wrt::IPdfPageRenderOptions>(wrt::PdfPageRenderOptionsClass,
                                                            wrt::IID_IPdfPageRenderOptions);
        Check(options->put_DestinationWidth(width));
        Check(options->put_DestinationHeight(height));
        Check(options->put_BitmapEncoderId(imaging_.pngEncoder));
        // All four channels at 255 give opaque white. Transparent parts of the page must be filled
        // here, because the alpha channel is ignored when the pixels are read.
        Check(options->put_BackgroundColor(wrt::Color{255, 255, 255, 255}));

        ComPtr<wrt::IAsyncAction> rendering;
        Check(page_->RenderWithOptionsToStreamAsync(stream.Get(), options.Get(), rendering.GetAddressOf()));
        AwaitAction(rendering.Get());
        // Back to the start, so that the decoder reads the PNG from its first byte.
        Check(stream->Seek(0));

        ComPtr<wrt::IAsyncOperation<wrt::IBitmapDecoder>> decoding;
        Check(imaging_.decoders->CreateAsync(stream.Get(), decoding.GetAddressOf()));
        auto decoder = AwaitResult(decoding.Get(), wrt::IID_AsyncOperationCompletedHandler_BitmapDecoder);
        // The decoder object itself also implements the frame interface, so no separate call for a
        // frame is needed.
        auto frame = Query<wrt::IBitmapFrame>(decoder.Get(), wrt::IID_IBitmapFrame);
        UINT32 pixelWidth = 0;
        UINT32 pixelHeight = 0;
        Check(frame->get_PixelWidth(&pixelWidth));
        Check(frame->get_PixelHeight(&pixelHeight));
        // Checked before the pixels are asked for, so a wrong size never allocates.
        if (pixelWidth < 1 || pixelWidth > MaxPixelSide || pixelHeight < 1 || pixelHeight > MaxPixelSide) {
            throw std::runtime_error("Invalid PDF bitmap size.");
        }

        // Passed on without any setting changed, so no scaling or cropping is requested and the
        // pixels keep the frame size checked above.
        auto transform = Activate<wrt::IBitmapTransform>(wrt::BitmapTransformClass, wrt::IID_IBitmapTransform);
        ComPtr<wrt::IAsyncOperation<wrt::IPixelDataProvider>> reading;
        Check(frame->GetPixelDataTransformedAsync(wrt::BitmapPixelFormatBgra8, wrt::BitmapAlphaModeIgnore,
                                                  transform.Get(), wrt::ExifOrientationModeIgnoreExifOrientation,
                                                  wrt::ColorManagementModeDoNotColorManage,
                                                  reading.GetAddressOf()));
        auto provider = AwaitResult(reading.Get(), wrt::IID_AsyncOperationCompletedHandler_PixelDataProvider);
        UINT32 size = 0;
        BYTE* bytes = nullptr;
        // Ownership of the array passes to this method. Nothing that can throw may come between
        // this call and the PixelBuffer below, or the bytes would leak.
        Check(provider->DetachPixelData(&size, &bytes));

        RenderedPixels pixels;
        pixels.width = static_cast<std::int32_t>(pixelWidth);
        pixels.height = static_cast<std::int32_t>(pixelHeight);
        // The array is both data and owner. It was allocated by COM, so it has to go back through
        // CoTaskMemFree and not delete[].
        pixels.pixels = PixelBuffer(bytes, size, bytes, [](void* owner) noexcept { CoTaskMemFree(owner); });
        return pixels;
    }

private:
    ComPtr<wrt::IPdfPage> page_;
    const Imaging& imaging_;
};

// The constructor does all the opening, so an existing object has a loaded document and a known
// page count. When a step throws, the members built so far are destroyed and no half-open document
// reaches the caller.
class SystemPdfDocument final : public PdfDocument {
public:
    explicit SystemPdfDocument(const std::u16string& path) {
        // No runtime class can be used until the thread has entered its apartment, so this check
        // precedes everything else.
        Check(com_.result());
        // The engine is asked for before the file is touched: where the
        // system has no PDF engine, that is the failure to report.
        auto documents = Factory<wrt::IPdfDocumentStatics>(wrt::PdfDocumentClass, wrt::IID_IPdfDocumentStatics);
        imaging_.decoders = Factory<wrt::IBitmapDecoderStatics>(wrt::BitmapDecoderClass, wrt::IID_IBitmapDecoderStatics);
        auto encoders = Factory<wrt::IBitmapEncoderStatics>(wrt::BitmapEncoderClass, wrt::IID_IBitmapEncoderStatics);
        Check(encoders->get_PngEncoderId(&imaging_.pngEncoder));

        Check(CreateRandomAccessStreamOnFile(WideText(path), wrt::FileAccessModeRead, wrt::IID_IRandomAccessStream,
                                             reinterpret_cast<void**>(stream_.GetAddressOf())));
        // No password is ever given, so a protected document fails here.
        ComPtr<wrt::IAsyncOperation<wrt::IPdfDocument>> loading;
        Check(documents->LoadFromStreamAsync(stream_.Get(), loading.GetAddressOf()));
        document_ = AwaitResult(loading.Get(), wrt::IID_AsyncOperationCompletedHandler_PdfDocument);
        // Read once here, so that PageCount needs no call that could fail.
        Check(document_->get_PageCount(&pageCount_));
    }

    std::uint32_t PageCount() override { return pageCount_; }

    // An index the engine rejects raises RasteriserError through Check. The page borrows imaging_
    // from this object.
    std::unique_ptr<PdfPage> Page(std::uint32_t index) override {
        ComPtr<wrt::IPdfPage> page;
        Check(document_->GetPage(index, page.GetAddressOf()));
        if (!page) ThrowFailure(E_POINTER);
        return std::make_unique<SystemPdfPage>(std::move(page), imaging_);
    }

private:
    // First member, so COM is left only after every interface is released.
    ComApartment com_{COINIT_MULTITHREADED};
    Imaging imaging_;
    // Declared before document_, so the document loaded from the stream is released first and the
    // stream after it.
    ComPtr<wrt::IRandomAccessStream> stream_;
    ComPtr<wrt::IPdfDocument> document_;
    UINT32 pageCount_ = 0;
};

}  // namespace

std::unique_ptr<PdfDocument> OpenPlatformPdf(const std::u16string& path) {
    return std::make_unique<SystemPdfDocument>(path);
}

}  // namespace wendle
