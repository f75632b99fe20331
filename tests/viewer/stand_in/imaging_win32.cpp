// Windows.Graphics.Imaging as the stand-in has it: the encoder ids, a
// decoder for the stand-in's own encoding read from a stand-in stream at its
// position, its one frame's pixels as Bgra8 or Rgba8, and BitmapTransform.
#include <cstring>
#include <string>

#include <objbase.h>

#include "tests/viewer/stand_in/async_win32.h"
#include "tests/viewer/stand_in/engine_win32.h"
#include "tests/viewer/stand_in/picture.h"
#include "tests/viewer/stand_in/stand_in_bytes_win32.h"

namespace wendle::stand_in {

// The system's encoder ids (WIC's encoder class ids).
extern const GUID PngEncoderId = {0x27949969, 0x876a, 0x41d7, {0x94, 0x47, 0x56, 0x8f, 0x6a, 0x35, 0xa4, 0xdc}};
const GUID BmpEncoderId = {0x69be8bb4, 0xd66d, 0x47c8, {0x86, 0x5a, 0xed, 0x15, 0x89, 0x43, 0x37, 0x82}};
const GUID JpegEncoderId = {0x1a34f5c1, 0x4a5a, 0x46dc, {0xb6, 0x44, 0x1f, 0x45, 0x67, 0xe7, 0xa6, 0x76}};
const GUID PngDecoderId = {0x389ea17b, 0x5078, 0x4cde, {0xb6, 0xef, 0x25, 0xc1, 0x51, 0x75, 0xc7, 0x51}};

namespace {

constexpr HRESULT ComponentNotFound = static_cast<HRESULT>(0x88982F50);     // WINCODEC_ERR_COMPONENTNOTFOUND
// Pixels returns this from the call itself, so no operation is made for a format it can't deliver.
constexpr HRESULT UnsupportedPixelFormat = static_cast<HRESULT>(0x88982F80);  // WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT
// The second format Pixels accepts. It differs from the stored Bgra8 in having red and blue
// exchanged.
constexpr std::int32_t Rgba8 = 30;

// Passed by value through put_Bounds, so the four fields must keep the order and size the
// runtime's structure has.
struct BitmapBounds {
    UINT32 X;
    UINT32 Y;
    UINT32 Width;
    UINT32 Height;
};

// IBitmapTransform with its methods (the product declares none).
struct IBitmapTransformFull : wrt::IBitmapTransform {
    // The trailing numbers are vtable slots; IInspectable takes 0 to 5. Callers reach a method by
    // its slot, so moving or inserting a declaration would send them to the wrong one.
    virtual HRESULT STDMETHODCALLTYPE get_ScaledWidth(UINT32* value) = 0;         // 6
    virtual HRESULT STDMETHODCALLTYPE put_ScaledWidth(UINT32 value) = 0;          // 7
    virtual HRESULT STDMETHODCALLTYPE get_ScaledHeight(UINT32* value) = 0;        // 8
    virtual HRESULT STDMETHODCALLTYPE put_ScaledHeight(UINT32 value) = 0;         // 9
    virtual HRESULT STDMETHODCALLTYPE get_InterpolationMode(std::int32_t* value) = 0;  // 10
    virtual HRESULT STDMETHODCALLTYPE put_InterpolationMode(std::int32_t value) = 0;   // 11
    virtual HRESULT STDMETHODCALLTYPE get_Flip(std::int32_t* value) = 0;          // 12
    virtual HRESULT STDMETHODCALLTYPE put_Flip(std::int32_t value) = 0;           // 13
    virtual HRESULT STDMETHODCALLTYPE get_Rotation(std::int32_t* value) = 0;      // 14
    virtual HRESULT STDMETHODCALLTYPE put_Rotation(std::int32_t value) = 0;       // 15
    virtual HRESULT STDMETHODCALLTYPE get_Bounds(BitmapBounds* value) = 0;        // 16
    virtual HRESULT STDMETHODCALLTYPE put_Bounds(BitmapBounds value) = 0;         // 17
};

// IBitmapDecoder with its methods (the product declares none).
struct IBitmapDecoderFull : wrt::IBitmapDecoder {
    // Slot order matters here as in IBitmapTransformFull: the declarations must stay in this
    // sequence.
    virtual HRESULT STDMETHODCALLTYPE get_BitmapContainerProperties(IInspectable** value) = 0;  // 6
    virtual HRESULT STDMETHODCALLTYPE get_DecoderInformation(IInspectable** value) = 0;         // 7
    virtual HRESULT STDMETHODCALLTYPE get_FrameCount(UINT32* value) = 0;                        // 8
    virtual HRESULT STDMETHODCALLTYPE GetPreviewAsync(IInspectable** value) = 0;                // 9
    virtual HRESULT STDMETHODCALLTYPE GetFrameAsync(UINT32 index, IInspectable** value) = 0;    // 10
};

// A bag of settings that does no work itself. Setters store what they are given, and
// Decoder::Pixels later reads the values back and refuses those that would change the picture. The
// interpolation mode is stored but not consulted there, since nothing gets scaled.
class Transform final : public RuntimeObject<Transform, IBitmapTransformFull> {
public:
    static constexpr wchar_t ClassName[] = L"Windows.Graphics.Imaging.BitmapTransform";
    // InstanceFactory takes this as its own ClassName, which keeps the factory's name apart from
    // that of the transforms it makes.
    static constexpr const wchar_t* FactoryName = L"Windows.Graphics.Imaging.BitmapTransformFactory";
    using Default = IBitmapTransformFull;

    // Answers the plain interface's id with the full one. This works because the full interface
    // derives from it and only adds slots behind the inherited ones.
    void* Find(REFIID iid) {
        return IsEqualGUID(iid, wrt::IID_IBitmapTransform) ? static_cast<IBitmapTransformFull*>(this) : nullptr;
    }

// Writes one getter and setter pair over a field: ScaledWidth gives get_ScaledWidth and
// put_ScaledWidth. The getter refuses a null target; the setter takes whatever value comes, so
// checking is left to the reader of the field.
#define STAND_IN_PROPERTY(Name, Type, member)                    \
    HRESULT STDMETHODCALLTYPE get_##Name(Type* value) override { \
        if (value == nullptr) return E_POINTER;                 \
        *value = member;                                        \
        return S_OK;                                            \
    }                                                           \
    HRESULT STDMETHODCALLTYPE put_##Name(Type value) override { \
        member = value;                                         \
        return S_OK;                                            \
    }
    STAND_IN_PROPERTY(ScaledWidth, UINT32, scaledWidth_)
    STAND_IN_PROPERTY(ScaledHeight, UINT32, scaledHeight_)
    STAND_IN_PROPERTY(InterpolationMode, std::int32_t, interpolation_)
    STAND_IN_PROPERTY(Flip, std::int32_t, flip_)
    STAND_IN_PROPERTY(Rotation, std::int32_t, rotation_)
    STAND_IN_PROPERTY(Bounds, BitmapBounds, bounds_)
#undef STAND_IN_PROPERTY

private:
    // Zero stands for "not set" when Pixels looks at the sizes, so a fresh transform passes as one
    // that changes nothing.
    UINT32 scaledWidth_ = 0;
    UINT32 scaledHeight_ = 0;
    std::int32_t interpolation_ = 0;
    std::int32_t flip_ = 0;
    std::int32_t rotation_ = 0;
    BitmapBounds bounds_{};
};

// Carries one frame's bytes from a finished pixel operation to the caller, who takes them out with
// DetachPixelData.
class PixelData final : public RuntimeObject<PixelData, wrt::IPixelDataProvider> {
public:
    static constexpr wchar_t ClassName[] = L"Windows.Graphics.Imaging.PixelDataProvider";

    explicit PixelData(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    void* Find(REFIID iid) {
        return IsEqualGUID(iid, wrt::IID_IPixelDataProvider) ? static_cast<wrt::IPixelDataProvider*>(this) : nullptr;
    }
    // Swapping with an empty vector gives the storage back at once; clear() would keep the
    // capacity.
    void Drop() noexcept { std::vector<std::uint8_t>().swap(bytes_); }

    // The caller owns the bytes (CoTaskMemFree); they can be taken once.
    HRESULT STDMETHODCALLTYPE DetachPixelData(UINT32* size, BYTE** data) override {
        // Both targets are checked before either is written, so a refused call leaves the caller's
        // variables as they were.
        if (size == nullptr || data == nullptr) return E_POINTER;
        *size = 0;
        *data = nullptr;
        if (detached_) return IllegalMethodCall;
        // COM's task allocator is needed because the caller frees the block with CoTaskMemFree;
        // the vector's own storage could not be handed over. If this fails, bytes_ and detached_
        // are unchanged and the call can be repeated.
        auto* copy = static_cast<BYTE*>(CoTaskMemAlloc(bytes_.size()));
        if (copy == nullptr) return E_OUTOFMEMORY;
        std::memcpy(copy, bytes_.data(), bytes_.size());
        *size = static_cast<UINT32>(bytes_.size());
        *data = copy;
        // Set once the copy has succeeded, so a failed attempt does not use up the one detach.
        detached_ = true;
        // The provider can live on after the detach, for instance as its operation's result, and
        // need not hold a second copy of the frame.
        std::vector<std::uint8_t>().swap(bytes_);
        return S_OK;
    }

private:
    std::vector<std::uint8_t> bytes_;
    // Needed besides bytes_, whose emptiness alone would not tell taken bytes from a frame that
    // had none.
    bool detached_ = false;
};

using PixelOperation = AsyncOperation<wrt::IPixelDataProvider, wrt::IID_IAsyncOperation_PixelDataProvider>;

// One object serves as both the decoder and its single frame, so a caller gets the frame by asking
// the decoder for IBitmapFrame. Both pixel calls go through Pixels, which starts an operation that
// yields a PixelData.
class Decoder final : public RuntimeObject<Decoder, IBitmapDecoderFull, wrt::IBitmapFrame> {
public:
    static constexpr wchar_t ClassName[] = L"Windows.Graphics.Imaging.BitmapDecoder";

    explicit Decoder(Bitmap bitmap) : bitmap_(std::move(bitmap)) {}

    void* Find(REFIID iid) {
        // The two bases have separate vtables at different addresses. Each id needs the cast to
        // its own base, because the void* result loses the type and nothing adjusts the pointer
        // afterwards.
        if (IsEqualGUID(iid, wrt::IID_IBitmapDecoder)) return static_cast<IBitmapDecoderFull*>(this);
        if (IsEqualGUID(iid, wrt::IID_IBitmapFrame)) return static_cast<wrt::IBitmapFrame*>(this);
        return nullptr;
    }
    // Frees the pixels but leaves width and height. A pixel operation still at work is not hurt by
    // it, since its work holds a reference to the decoder.
    void Drop() noexcept { std::vector<std::uint8_t>().swap(bitmap_.bgra); }

    HRESULT STDMETHODCALLTYPE get_BitmapContainerProperties(IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_DecoderInformation(IInspectable**) override { return E_NOTIMPL; }
    // The braces give the literal the type UINT32: Put deduces T from both arguments, and a plain
    // 1 would be an int and fail to compile.
    HRESULT STDMETHODCALLTYPE get_FrameCount(UINT32* value) override { return Put(value, UINT32{1}); }
    HRESULT STDMETHODCALLTYPE GetPreviewAsync(IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFrameAsync(UINT32, IInspectable**) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetThumbnailAsync(IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_BitmapProperties(IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_BitmapPixelFormat(std::int32_t* value) override {
        // Names the byte order of bitmap_.bgra, which Pixels hands out unchanged for this format.
        return Put(value, wrt::BitmapPixelFormatBgra8);
    }
    HRESULT STDMETHODCALLTYPE get_BitmapAlphaMode(std::int32_t* value) override {
        return Put(value, wrt::BitmapAlphaModeIgnore);
    }
    HRESULT STDMETHODCALLTYPE get_DpiX(DOUBLE* value) override { return Put(value, 96.0); }
    HRESULT STDMETHODCALLTYPE get_DpiY(DOUBLE* value) override { return Put(value, 96.0); }
    HRESULT STDMETHODCALLTYPE get_PixelWidth(UINT32* value) override { return Put(value, bitmap_.width); }
    HRESULT STDMETHODCALLTYPE get_PixelHeight(UINT32* value) override { return Put(value, bitmap_.height); }
    HRESULT STDMETHODCALLTYPE get_OrientedPixelWidth(UINT32* value) override { return Put(value, bitmap_.width); }
    HRESULT STDMETHODCALLTYPE get_OrientedPixelHeight(UINT32* value) override { return Put(value, bitmap_.height); }
    HRESULT STDMETHODCALLTYPE GetPixelDataAsync(wrt::IAsyncOperation<wrt::IPixelDataProvider>** info) override {
        // Same as a transformed request for Bgra8 with no transform.
        return Pixels(wrt::BitmapPixelFormatBgra8, nullptr, info);
    }
    HRESULT STDMETHODCALLTYPE GetPixelDataTransformedAsync(std::int32_t pixelFormat, std::int32_t,
                                                           wrt::IBitmapTransform* transform, std::int32_t,
                                                           std::int32_t,
                                                           wrt::IAsyncOperation<wrt::IPixelDataProvider>** info) override {
        // The unnamed arguments (alpha, orientation and colour management modes) have no effect
        // and are not refused either.
        return Pixels(pixelFormat, transform, info);
    }

private:
    template <typename T>
    static HRESULT Put(T* to, T value) {
        if (to == nullptr) return E_POINTER;
        *to = value;
        return S_OK;
    }

    // Has two ways to fail. Bad arguments and unsupported transforms are returned from the call,
    // with *info null when info is given; what goes wrong in the work itself ends the operation as
    // Error and is read from get_ErrorCode.
    HRESULT Pixels(std::int32_t format, wrt::IBitmapTransform* transform,
                   wrt::IAsyncOperation<wrt::IPixelDataProvider>** info) {
        if (info == nullptr) return E_POINTER;
        *info = nullptr;
        if (format != wrt::BitmapPixelFormatBgra8 && format != Rgba8) return UnsupportedPixelFormat;
        if (transform != nullptr) {
            // The stand-in hands the frame over as it is; it neither scales, turns nor crops.
            ComPtr<IBitmapTransformFull> full;
            // The calls below use slots that the plain interface does not declare, so the object
            // behind the id must have the full layout, as Transform does.
            if (FAILED(transform->QueryInterface(wrt::IID_IBitmapTransform, reinterpret_cast<void**>(full.GetAddressOf())))) {
                return E_INVALIDARG;
            }
            // The getters' results are not checked; starting from zero makes a value that was not
            // delivered count as unset.
            UINT32 width = 0;
            UINT32 height = 0;
            std::int32_t flip = 0;
            std::int32_t rotation = 0;
            BitmapBounds bounds{};
            full->get_ScaledWidth(&width);
            full->get_ScaledHeight(&height);
            full->get_Flip(&flip);
            full->get_Rotation(&rotation);
            full->get_Bounds(&bounds);
            // A size passes if it is 0 or equals the frame's. For an 800 by 600 frame, width 800
            // with height 0 passes, while width 400 is refused. Bounds count as a crop once both
            // sides are nonzero, so even a rectangle covering the whole frame is refused.
            if ((width != 0 && width != bitmap_.width) || (height != 0 && height != bitmap_.height) || flip != 0 ||
                rotation != 0 || (bounds.Width != 0 && bounds.Height != 0)) {
                return E_NOTIMPL;
            }
        }
        // Takes a reference of its own, because the work may run on another thread after the
        // caller has released the decoder. AsyncBase::Run lets go of it before it reports the end.
        ComPtr<Decoder> self(this);
        auto* operation = Make<PixelOperation>();
        // "pixels" is the step name the settings use to fail or cancel this work; there is no page
        // to go with it. With immediate set, the work has already run when Start returns.
        operation->Start("pixels", std::nullopt, [self, format](ComPtr<wrt::IPixelDataProvider>& provider) {
            // A copy, so the frame can be asked for again and the swap below does not touch the
            // decoder's own pixels.
            std::vector<std::uint8_t> bytes = self->bitmap_.bgra;
            if (format == Rgba8) {
                // Exchanges the first and third byte of a pixel: 10 20 30 255 becomes 30 20 10
                // 255. Writing the test as i + 3 < size avoids unsigned wraparound on an empty
                // buffer and skips an incomplete last pixel.
                for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) std::swap(bytes[i], bytes[i + 2]);
            }
            *provider.ReleaseAndGetAddressOf() = Make<PixelData>(std::move(bytes));
            return S_OK;
        });
        *info = operation;
        // Success here means the operation was started, not that the pixels are ready. The caller
        // now owns the reference that Make returned.
        return S_OK;
    }

    // Not modified between construction and Drop, which is why the work can read it from its own
    // thread without a lock.
    Bitmap bitmap_;
};

using DecodeOperation = AsyncOperation<wrt::IBitmapDecoder, wrt::IID_IAsyncOperation_BitmapDecoder>;

// Answers for the class as a whole: the same object is the activation factory and the statics.
// Decoders can't be activated directly; they come from CreateAsync, which needs a stream.
class DecoderStatics final : public RuntimeObject<DecoderStatics, IActivationFactory, wrt::IBitmapDecoderStatics> {
public:
    static constexpr wchar_t ClassName[] = L"Windows.Graphics.Imaging.BitmapDecoderStatics";

    void* Find(REFIID iid) {
        if (IsEqualGUID(iid, IID_IActivationFactoryStandIn)) return static_cast<IActivationFactory*>(this);
        if (IsEqualGUID(iid, wrt::IID_IBitmapDecoderStatics)) return static_cast<wrt::IBitmapDecoderStatics*>(this);
        return nullptr;
    }
    HRESULT STDMETHODCALLTYPE ActivateInstance(IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_BmpDecoderId(GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_JpegDecoderId(GUID*) override { return E_NOTIMPL; }
    // The one decoder id handed out; the other formats' getters return E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE get_PngDecoderId(GUID* value) override {
        if (value == nullptr) return E_POINTER;
        *value = PngDecoderId;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_TiffDecoderId(GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_GifDecoderId(GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_JpegXRDecoderId(GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_IcoDecoderId(GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDecoderInformationEnumerator(IInspectable**) override { return E_NOTIMPL; }

    // Reads from the stream's position, as the system's decoder does.
    HRESULT STDMETHODCALLTYPE CreateAsync(wrt::IRandomAccessStream* stream,
                                          wrt::IAsyncOperation<wrt::IBitmapDecoder>** info) override {
        if (info == nullptr) return E_POINTER;
        *info = nullptr;
        if (stream == nullptr) return E_INVALIDARG;
        ComPtr<IStandInBytes> bytes;
        // The work reads through IStandInBytes, so a stream without it is turned away here, before
        // an operation exists.
        if (FAILED(stream->QueryInterface(IID_IStandInBytes, reinterpret_cast<void**>(bytes.GetAddressOf())))) {
            return E_INVALIDARG;
        }
        // Both pointers are captured by the work and keep the stream alive even if the caller
        // releases it before the decoding has run.
        ComPtr<wrt::IRandomAccessStream> input(stream);
        auto* operation = Make<DecodeOperation>();
        operation->Start("decode", std::nullopt, [input, bytes](ComPtr<wrt::IBitmapDecoder>& decoder) {
            // Position and size are read when the work runs, which can be after CreateAsync has
            // returned.
            UINT64 position = 0;
            UINT64 size = 0;
            HRESULT hr = input->get_Position(&position);
            if (SUCCEEDED(hr)) hr = input->get_Size(&size);
            if (FAILED(hr)) return hr;
            std::string encoded;
            // Guards the unsigned subtraction: at or past the end it would give 0 or wrap, so
            // nothing is read and Decode gets an empty string. With position 10 and size 50, 40
            // bytes are read.
            if (position < size) {
                hr = bytes->ReadAt(position, static_cast<UINT32>(size - position), &encoded);
                if (FAILED(hr)) return hr;
            }
            auto bitmap = Decode(encoded);
            // Reaches the caller as the operation's error code, not as the result of CreateAsync.
            if (!bitmap) return ComponentNotFound;
            *decoder.ReleaseAndGetAddressOf() = Make<Decoder>(std::move(*bitmap));
            return S_OK;
        });
        *info = operation;
        return S_OK;
    }
};

// Only tells the encoder ids and creates no encoder; activation is refused as in DecoderStatics.
class EncoderStatics final : public RuntimeObject<EncoderStatics, IActivationFactory, wrt::IBitmapEncoderStatics> {
public:
    static constexpr wchar_t ClassName[] = L"Windows.Graphics.Imaging.BitmapEncoderStatics";

    void* Find(REFIID iid) {
        if (IsEqualGUID(iid, IID_IActivationFactoryStandIn)) return static_cast<IActivationFactory*>(this);
        if (IsEqualGUID(iid, wrt::IID_IBitmapEncoderStatics)) return static_cast<wrt::IBitmapEncoderStatics*>(this);
        return nullptr;
    }
    HRESULT STDMETHODCALLTYPE ActivateInstance(IInspectable**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_BmpEncoderId(GUID* value) override { return Id(value, BmpEncoderId); }
    HRESULT STDMETHODCALLTYPE get_JpegEncoderId(GUID* value) override { return Id(value, JpegEncoderId); }
    HRESULT STDMETHODCALLTYPE get_PngEncoderId(GUID* value) override { return Id(value, PngEncoderId); }

private:
    // Shared by the three getters, which differ just in the id they copy out.
    static HRESULT Id(GUID* to, const GUID& id) {
        if (to == nullptr) return E_POINTER;
        *to = id;
        return S_OK;
    }
};

}  // namespace

IActivationFactory* NewBitmapDecoderFactory() {
    // The pointer goes out with the one reference Make gives it, which the caller must release.
    return Make<DecoderStatics>();
}
IActivationFactory* NewBitmapEncoderFactory() {
    return Make<EncoderStatics>();
}
IActivationFactory* NewBitmapTransformFactory() {
    // Transform has no statics, so the generic factory is enough; the decoder and encoder need
    // classes of their own for theirs.
    return Make<InstanceFactory<Transform>>();
}

}  // namespace wendle::stand_in
