// Windows.Data.Pdf as the stand-in has it: a document read from a stand-in
// stream (page count and page sizes from the file), its pages, and the
// render options; a page renders as the known picture, encoded into the
// output stream at its position.
#include <cmath>
#include <string>
#include <vector>

#include "tests/viewer/stand_in/async_win32.h"
#include "tests/viewer/stand_in/engine_win32.h"
#include "tests/viewer/stand_in/pdf_pages.h"
#include "tests/viewer/stand_in/picture.h"
#include "tests/viewer/stand_in/stand_in_bytes_win32.h"

namespace wendle::stand_in {

// The PNG encoder's id (BitmapEncoder.PngEncoderId); the stand-in writes its
// own encoding under it.
extern const GUID PngEncoderId;

namespace {

// Answers the calls that load a PDF and render its pages: DocumentStatics reads page boxes from a
// stream into a Document, Document makes Page objects, and a Page writes its encoded picture to an
// output stream. Loading and rendering check their arguments at once and leave the rest to a
// lambda given to an async object's Start, which holds references to the streams it uses. Bad
// arguments come back as the call's own HRESULT, later failures as the lambda's result. The bytes
// travel through IStandInBytes, so a stream without that interface is refused.
constexpr HRESULT InvalidData = static_cast<HRESULT>(0x8007000D);  // HRESULT of ERROR_INVALID_DATA
// Limit in pixels for either side of a picture. At four bytes a pixel, the largest square takes 1
// GiB.
constexpr std::uint32_t LargestSide = 16384;

// IPdfPage and IPdfDocument with the methods after the ones the product declares.
struct IPdfPageFull : wrt::IPdfPage {
    // The order of declaration fixes the vtable slots, given by the trailing numbers, so these
    // methods must not be moved and nothing may be put between them.
    virtual HRESULT STDMETHODCALLTYPE get_Dimensions(IInspectable** value) = 0;  // 11
    virtual HRESULT STDMETHODCALLTYPE get_Rotation(std::int32_t* value) = 0;     // 12
    virtual HRESULT STDMETHODCALLTYPE get_PreferredZoom(FLOAT* value) = 0;       // 13
};
struct IPdfDocumentFull : wrt::IPdfDocument {
    virtual HRESULT STDMETHODCALLTYPE get_IsPasswordProtected(boolean* value) = 0;  // 8
};

class RenderOptions final : public RuntimeObject<RenderOptions, wrt::IPdfPageRenderOptions> {
public:
    static constexpr wchar_t ClassName[] = L"Windows.Data.Pdf.PdfPageRenderOptions";
    static constexpr const wchar_t* FactoryName = L"Windows.Data.Pdf.PdfPageRenderOptionsFactory";
    using Default = wrt::IPdfPageRenderOptions;

    void* Find(REFIID iid) {
        return IsEqualGUID(iid, wrt::IID_IPdfPageRenderOptions) ? static_cast<wrt::IPdfPageRenderOptions*>(this)
                                                                : nullptr;
    }

// Makes a getter and a setter over one member: DestinationWidth gives get_DestinationWidth and
// put_DestinationWidth over width_. The setters accept any value; unusable ones are refused only
// when a render is asked for.
#define STAND_IN_PROPERTY(Name, Type, member)                                             \
    HRESULT STDMETHODCALLTYPE get_##Name(Type* value) override {                         \
        if (value == nullptr) return E_POINTER;                                          \
        *value = member;                                                                 \
        return S_OK;                                                                     \
    }                                                                                    \
    HRESULT STDMETHODCALLTYPE put_##Name(Type value) override {                          \
        member = value;                                                                  \
        return S_OK;                                                                     \
    }
    STAND_IN_PROPERTY(SourceRect, wrt::Rect, source_)
    STAND_IN_PROPERTY(DestinationWidth, UINT32, width_)
    STAND_IN_PROPERTY(DestinationHeight, UINT32, height_)
    STAND_IN_PROPERTY(BackgroundColor, wrt::Color, background_)
    STAND_IN_PROPERTY(IsIgnoringHighContrast, boolean, ignoringHighContrast_)
    STAND_IN_PROPERTY(BitmapEncoderId, GUID, encoder_)
#undef STAND_IN_PROPERTY

private:
    // A rectangle of zero width and height stands for the whole page.
    wrt::Rect source_{};
    // Zero in either side means that the caller did not choose it, and the render works it out
    // from the page.
    UINT32 width_ = 0;
    UINT32 height_ = 0;
    wrt::Color background_{255, 255, 255, 255};  // white unless asked otherwise
    // Kept only to be read back; rendering does not consult it.
    boolean ignoringHighContrast_ = FALSE;
    GUID encoder_ = PngEncoderId;
};

// A copy of the options taken when the render is asked for, so that later changes to the options
// object do not reach a render already started. The defaults serve RenderToStreamAsync: natural
// size, white, whole page.
struct RenderSettings {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    wrt::Color background{255, 255, 255, 255};
    GUID encoder = PngEncoderId;
    bool wholePage = true;
};

// Holds its index and its own copy of the box, and nothing of the Document, so a page stays usable
// after its document is gone.
class Page final : public RuntimeObject<Page, IPdfPageFull> {
public:
    static constexpr wchar_t ClassName[] = L"Windows.Data.Pdf.PdfPage";

    Page(std::uint32_t index, PageBox box) : index_(index), box_(box) {}

    void* Find(REFIID iid) {
        return IsEqualGUID(iid, wrt::IID_IPdfPage) ? static_cast<IPdfPageFull*>(this) : nullptr;
    }

    HRESULT STDMETHODCALLTYPE RenderToStreamAsync(wrt::IRandomAccessStream* stream, wrt::IAsyncAction** info) override {
        return Render(stream, RenderSettings{}, info);
    }
    HRESULT STDMETHODCALLTYPE RenderWithOptionsToStreamAsync(wrt::IRandomAccessStream* stream,
                                                             wrt::IPdfPageRenderOptions* options,
                                                             wrt::IAsyncAction** info) override {
        if (options == nullptr) return E_INVALIDARG;
        RenderSettings settings;
        wrt::Rect source{};
        // The options are read before the call returns. The first getter that fails ends the
        // chain, and its own code is replaced by E_INVALIDARG.
        if (FAILED(options->get_DestinationWidth(&settings.width)) ||
            FAILED(options->get_DestinationHeight(&settings.height)) ||
            FAILED(options->get_BackgroundColor(&settings.background)) ||
            FAILED(options->get_BitmapEncoderId(&settings.encoder)) || FAILED(options->get_SourceRect(&source))) {
            return E_INVALIDARG;
        }
        // Only the size counts, not X and Y. A rectangle 100 wide and 0 high is not the whole
        // page, and Render refuses it with E_NOTIMPL.
        settings.wholePage = source.Width == 0 && source.Height == 0;
        return Render(stream, settings, info);
    }
    HRESULT STDMETHODCALLTYPE PreparePageAsync(wrt::IAsyncAction** info) override {
        if (info == nullptr) return E_POINTER;
        auto* action = Make<AsyncAction>();
        // There is nothing to prepare, so the work only reports that it is done.
        action->Start("prepare", std::nullopt, [](bool& done) {
            done = true;
            return S_OK;
        });
        *info = action;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Index(UINT32* value) override {
        if (value == nullptr) return E_POINTER;
        *value = index_;
        return S_OK;
    }
    // The box is in points, 72 to the inch, and the result in units of 96 to the inch: 612x792
    // becomes 816x1056.
    HRESULT STDMETHODCALLTYPE get_Size(wrt::Size* value) override {
        if (value == nullptr) return E_POINTER;
        *value = {static_cast<FLOAT>(box_.width * 96 / 72), static_cast<FLOAT>(box_.height * 96 / 72)};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Dimensions(IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Rotation(std::int32_t* value) override {
        if (value == nullptr) return E_POINTER;
        *value = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_PreferredZoom(FLOAT* value) override {
        if (value == nullptr) return E_POINTER;
        *value = 1;
        return S_OK;
    }

private:
    // Both render calls end here. After the first check info holds null until the action has been
    // started, so a refused call leaves no action behind.
    HRESULT Render(wrt::IRandomAccessStream* stream, RenderSettings settings, wrt::IAsyncAction** info) {
        if (info == nullptr) return E_POINTER;
        *info = nullptr;
        if (stream == nullptr) return E_INVALIDARG;
        if (!settings.wholePage) return E_NOTIMPL;  // the stand-in draws whole pages only
        const double widthDips = box_.width * 96 / 72;
        const double heightDips = box_.height * 96 / 72;
        // A missing side follows the page's proportions; two given sides are used as they are,
        // even if they stretch the page. For a page of 816x1056 units, no sides give 816x1056.
        if (settings.width == 0 && settings.height == 0) {
            settings.width = static_cast<std::uint32_t>(std::lround(widthDips));
            settings.height = static_cast<std::uint32_t>(std::lround(heightDips));
        } else if (settings.width == 0) {
            // Height 528 on the same page gives 528 * 816 / 1056 = 408.
            settings.width = static_cast<std::uint32_t>(std::lround(settings.height * widthDips / heightDips));
        } else if (settings.height == 0) {
            settings.height = static_cast<std::uint32_t>(std::lround(settings.width * heightDips / widthDips));
        }
        // Tested after the missing side is filled in, because a derived side can fall outside the
        // range too: on a page 1000 times as tall as wide, height 400 gives width 0.4, which
        // rounds to 0.
        if (settings.width < 1 || settings.height < 1 || settings.width > LargestSide || settings.height > LargestSide) {
            return E_INVALIDARG;
        }
        // An all-zero encoder id is accepted like the PNG one, and both give the same encoding.
        if (!IsEqualGUID(settings.encoder, PngEncoderId) && !IsEqualGUID(settings.encoder, GUID_NULL)) {
            return static_cast<HRESULT>(0x88982F50);  // WINCODEC_ERR_COMPONENTNOTFOUND
        }
        ComPtr<IStandInBytes> bytes;
        if (FAILED(stream->QueryInterface(IID_IStandInBytes, reinterpret_cast<void**>(bytes.GetAddressOf())))) {
            return E_INVALIDARG;  // not one of the stand-in's streams
        }
        // Written before the action starts, so the line is there even when the drawing or writing
        // fails later. The page counts from 0 here.
        LedgerNote("render page=" + std::to_string(index_) + " " + std::to_string(settings.width) + "x" +
                   std::to_string(settings.height));
        // The lambda copies these pointers, so the page and the stream live as long as the work
        // does, even if the caller lets go of them first.
        ComPtr<wrt::IRandomAccessStream> output(stream);
        ComPtr<Page> self(this);
        auto* action = Make<AsyncAction>();
        action->Start("render", index_, [self, output, bytes, settings](bool& done) {
            // Packs the colour as 0xRRGGBB, so R 255, G 128, B 0 becomes 0xFF8000. Alpha is
            // dropped, and the picture is opaque whatever the caller asked for.
            const std::uint32_t background = (static_cast<std::uint32_t>(settings.background.R) << 16) |
                                             (static_cast<std::uint32_t>(settings.background.G) << 8) |
                                             settings.background.B;
            // DrawPage counts pages from 1, so index 0 shows one bar.
            const std::string encoded =
                Encode(DrawPage(settings.width, settings.height, background, self->index_ + 1));
            // The position is read when the work runs, not when the render was asked for. Seeking
            // past the written bytes lets a following render into the same stream land behind this
            // one. Each step runs only if the one before succeeded.
            UINT64 position = 0;
            HRESULT hr = output->get_Position(&position);
            if (SUCCEEDED(hr)) hr = bytes->WriteAt(position, &encoded);
            if (SUCCEEDED(hr)) hr = output->Seek(position + encoded.size());
            done = SUCCEEDED(hr);
            return hr;
        });
        *info = action;
        return S_OK;
    }

    std::uint32_t index_;
    PageBox box_;
};

class Document final : public RuntimeObject<Document, IPdfDocumentFull> {
public:
    static constexpr wchar_t ClassName[] = L"Windows.Data.Pdf.PdfDocument";

    explicit Document(std::vector<PageBox> pages) : pages_(std::move(pages)) {}

    void* Find(REFIID iid) {
        return IsEqualGUID(iid, wrt::IID_IPdfDocument) ? static_cast<IPdfDocumentFull*>(this) : nullptr;
    }
    // Afterwards the page count is 0 and GetPage refuses every index. Pages already handed out
    // keep their own boxes.
    void Drop() noexcept { std::vector<PageBox>().swap(pages_); }

    HRESULT STDMETHODCALLTYPE GetPage(UINT32 index, wrt::IPdfPage** page) override {
        if (page == nullptr) return E_POINTER;
        *page = nullptr;
        // Indexes run from 0 to the page count less one. Each successful call makes a new object,
        // so two calls for one index give two pages.
        if (index >= pages_.size()) return E_INVALIDARG;
        *page = Make<Page>(index, pages_[index]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_PageCount(UINT32* value) override {
        if (value == nullptr) return E_POINTER;
        *value = static_cast<UINT32>(pages_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_IsPasswordProtected(boolean* value) override {
        if (value == nullptr) return E_POINTER;
        *value = FALSE;
        return S_OK;
    }

private:
    std::vector<PageBox> pages_;
};

using LoadOperation = AsyncOperation<wrt::IPdfDocument, wrt::IID_IAsyncOperation_PdfDocument>;

// Both the activation factory and the statics interface in one object. LoadFromStreamAsync is the
// only way to load; the file variants and ActivateInstance answer E_NOTIMPL.
class DocumentStatics final : public RuntimeObject<DocumentStatics, IActivationFactory, wrt::IPdfDocumentStatics> {
public:
    static constexpr wchar_t ClassName[] = L"Windows.Data.Pdf.PdfDocumentStatics";

    void* Find(REFIID iid) {
        // Each base has its own vtable pointer, so the cast must match the interface asked for.
        if (IsEqualGUID(iid, IID_IActivationFactoryStandIn)) return static_cast<IActivationFactory*>(this);
        if (IsEqualGUID(iid, wrt::IID_IPdfDocumentStatics)) return static_cast<wrt::IPdfDocumentStatics*>(this);
        return nullptr;
    }

    HRESULT STDMETHODCALLTYPE ActivateInstance(IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LoadFromFileAsync(IInspectable*, wrt::IAsyncOperation<wrt::IPdfDocument>**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE LoadFromFileWithPasswordAsync(IInspectable*, HSTRING,
                                                            wrt::IAsyncOperation<wrt::IPdfDocument>**) override {
        return E_NOTIMPL;
    }
    // Checks only the pointers and the stream's kind at once. Unreadable contents show up as the
    // operation's failure, not as this call's.
    HRESULT STDMETHODCALLTYPE LoadFromStreamAsync(wrt::IRandomAccessStream* stream,
                                                  wrt::IAsyncOperation<wrt::IPdfDocument>** info) override {
        if (info == nullptr) return E_POINTER;
        *info = nullptr;
        if (stream == nullptr) return E_INVALIDARG;
        ComPtr<IStandInBytes> bytes;
        if (FAILED(stream->QueryInterface(IID_IStandInBytes, reinterpret_cast<void**>(bytes.GetAddressOf())))) {
            return E_INVALIDARG;
        }
        ComPtr<wrt::IRandomAccessStream> input(stream);
        auto* operation = Make<LoadOperation>();
        operation->Start("load", std::nullopt, [input, bytes](ComPtr<wrt::IPdfDocument>& document) {
            UINT64 size = 0;
            HRESULT hr = input->get_Size(&size);
            if (FAILED(hr)) return hr;
            // 256 MiB at most, which also keeps the cast of the size to UINT32 below exact.
            if (size > 256u * 1024 * 1024) return InvalidData;
            std::string file;
            // Reads from offset 0 wherever the stream's position stands, and does not move it.
            hr = bytes->ReadAt(0, static_cast<UINT32>(size), &file);
            if (FAILED(hr)) return hr;
            // The result holds plain numbers, so the file's text can go when the lambda ends.
            auto pages = ReadPdfPages(file);
            if (!pages) {
                LedgerNote("load: not a PDF the stand-in reads");
                return InvalidData;
            }
            // A page tree with an empty Kids array is no failure: it is noted as pages=0 and gives
            // a document without pages.
            LedgerNote("load pages=" + std::to_string(pages->size()));
            *document.ReleaseAndGetAddressOf() = Make<Document>(std::move(*pages));
            return S_OK;
        });
        *info = operation;
        return S_OK;
    }
};

}  // namespace

IActivationFactory* NewPdfDocumentFactory() {
    return Make<DocumentStatics>();
}

IActivationFactory* NewRenderOptionsFactory() {
    return Make<InstanceFactory<RenderOptions>>();
}

}  // namespace wendle::stand_in
