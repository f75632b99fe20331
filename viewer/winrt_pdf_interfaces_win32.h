// The few Windows Runtime interfaces the page renderer calls, which the
// cross-compiler's headers do not have: Windows.Data.Pdf, the parts of
// Windows.Graphics.Imaging that turn the rendered PNG into pixels, the
// random-access stream and the asynchronous-operation pattern. The IIDs and
// the method order are those of the Windows SDK's metadata (the generated
// windows.data.pdf.h, windows.graphics.imaging.h, windows.storage.streams.h
// and windows.foundation.h); each interface lists its methods in vtable
// order, from slot 6 (after IUnknown's three and IInspectable's three).
// Interfaces are declared up to the last method the renderer calls.
#pragma once

#include <windows.h>
#include <inspectable.h>

#include <cstdint>

// COM objects are released through their interfaces, never deleted through
// a base pointer, so the interfaces' non-virtual destructors are by design.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

namespace wendle::wrt {

// {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx} as a GUID value.
constexpr GUID Iid(std::uint32_t a, std::uint16_t b, std::uint16_t c, std::uint8_t d0, std::uint8_t d1,
                   std::uint8_t d2, std::uint8_t d3, std::uint8_t d4, std::uint8_t d5, std::uint8_t d6,
                   std::uint8_t d7) {
    // The first three groups of the written IID are integers and the last two are split into
    // single bytes in reading order. For 00000036-0000-0000-c000-000000000046, a is 0x36, d0 is
    // 0xc0 and d7 is 0x46.
    return GUID{a, b, c, {d0, d1, d2, d3, d4, d5, d6, d7}};
}

// --- Windows.Foundation -------------------------------------------------------

struct Size {
    FLOAT Width;
    FLOAT Height;
};

// Windows.UI.Color
struct Color {
    // The order in memory is A, R, G, B, which is not the B, G, R, A order of Bgra8 pixels, so a
    // pixel can't be copied into this struct byte for byte.
    BYTE A;
    BYTE R;
    BYTE G;
    BYTE B;
};

// The last two fields are an extent, not the right and bottom edges of a Win32 RECT: X = 10 with
// Width = 100 ends at 110.
struct Rect {
    FLOAT X;
    FLOAT Y;
    FLOAT Width;
    FLOAT Height;
};

// These structs cross the binary interface by value or through out-pointers, so padding or a
// changed field type would make caller and callee disagree. The sums are 2 * 4, 4 * 1 and 4 * 4
// bytes.
static_assert(sizeof(Size) == 8 && sizeof(Color) == 4 && sizeof(Rect) == 16);

// Declared here too: the SDKs place <asyncinfo.h>'s names in different
// namespaces, and not every import library has this IID.
enum class AsyncStatus : std::int32_t { Started = 0, Completed = 1, Canceled = 2, Error = 3 };

// IAsyncAction and IAsyncOperation below derive from IInspectable, not from IAsyncInfo, so status
// and error code are reached by QueryInterface with this IID, not by a cast.
inline constexpr GUID IID_IAsyncInfo = Iid(0x00000036, 0x0000, 0x0000, 0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
struct IAsyncInfo : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) = 0;                // 6
    virtual HRESULT STDMETHODCALLTYPE get_Status(AsyncStatus* status) = 0;   // 7
    // Two results are in play: the returned HRESULT says whether this call worked, while errorCode
    // receives the outcome of the asynchronous work itself.
    virtual HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* errorCode) = 0; // 8
};

// Declared ahead because the two types refer to each other: the handler's Invoke takes the action,
// and the action's put_Completed takes the handler.
struct IAsyncAction;

// AsyncActionCompletedHandler, a delegate (IUnknown, not IInspectable).
inline constexpr GUID IID_AsyncActionCompletedHandler =
    Iid(0xa4ed5c81, 0x76c9, 0x40bd, 0x8b, 0xe6, 0xb1, 0xd9, 0x0f, 0xb2, 0x0a, 0xe7);
// The client implements this one and the runtime calls it. Deriving from IInspectable would move
// Invoke from slot 3 to slot 6, and the runtime would then call the wrong function.
struct IAsyncActionCompletedHandler : IUnknown {
    // The call can come on another thread than the one that set the handler, and even before
    // put_Completed returns if the work is already done. State that Invoke touches must be ready
    // before the handler is set.
    virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncAction* asyncInfo, AsyncStatus status) = 0;  // 3
};

inline constexpr GUID IID_IAsyncAction = Iid(0x5a648006, 0x843a, 0x4da9, 0x86, 0x5b, 0x9d, 0x26, 0xe5, 0xdf, 0xad, 0x7b);
struct IAsyncAction : IInspectable {
    // An action accepts a completion handler only once; a second assignment fails.
    virtual HRESULT STDMETHODCALLTYPE put_Completed(IAsyncActionCompletedHandler* handler) = 0;  // 6
    virtual HRESULT STDMETHODCALLTYPE get_Completed(IAsyncActionCompletedHandler** handler) = 0;  // 7
    // There is no value to fetch, so the HRESULT is the whole result. Call it after completion;
    // while the action is still running it returns an error.
    virtual HRESULT STDMETHODCALLTYPE GetResults() = 0;                                          // 8
};

// Result is the interface itself, not a pointer to it: IAsyncOperation<IPdfDocument>, whose
// GetResults then takes an IPdfDocument**.
template <typename Result>
struct IAsyncOperation;

// AsyncOperationCompletedHandler<Result>; each Result has its own IID.
template <typename Result>
struct IAsyncOperationCompletedHandler : IUnknown {
    // The vtable is the same for every Result and only the IID differs, so an implementation's
    // QueryInterface must answer to the IID that belongs to its own Result.
    virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperation<Result>* asyncInfo, AsyncStatus status) = 0;  // 3
};

// IAsyncOperation<Result>; each Result has its own IID.
template <typename Result>
struct IAsyncOperation : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE put_Completed(IAsyncOperationCompletedHandler<Result>* handler) = 0;  // 6
    virtual HRESULT STDMETHODCALLTYPE get_Completed(IAsyncOperationCompletedHandler<Result>** handler) = 0;  // 7
    // The caller receives a reference and must release it. The double pointer fits interface
    // results only; an operation yielding a plain number would need a single pointer here.
    virtual HRESULT STDMETHODCALLTYPE GetResults(Result** results) = 0;                                       // 8
};

// --- Windows.Storage.Streams --------------------------------------------------

inline constexpr GUID IID_IRandomAccessStream =
    Iid(0x905a0fe1, 0xbc53, 0x11df, 0x8c, 0x49, 0x00, 0x1e, 0x4f, 0xc6, 0x86, 0xda);
struct IRandomAccessStream : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Size(UINT64* value) = 0;                         // 6
    virtual HRESULT STDMETHODCALLTYPE put_Size(UINT64 value) = 0;                          // 7
    // The stream comes back as a bare IInspectable. An interface out-pointer has the same binary
    // form whatever its type, so the slot stays right without declaring the stream's own
    // interface.
    virtual HRESULT STDMETHODCALLTYPE GetInputStreamAt(UINT64 position, IInspectable** stream) = 0;   // 8
    virtual HRESULT STDMETHODCALLTYPE GetOutputStreamAt(UINT64 position, IInspectable** stream) = 0;  // 9
    virtual HRESULT STDMETHODCALLTYPE get_Position(UINT64* value) = 0;                     // 10
    // The position is absolute, counted from the start. Seek(0) rewinds a stream that has just
    // been written, so that a reader begins at its first byte.
    virtual HRESULT STDMETHODCALLTYPE Seek(UINT64 position) = 0;                           // 11
};

// Windows.Storage.FileAccessMode.Read, for CreateRandomAccessStreamOnFile.
inline constexpr DWORD FileAccessModeRead = 0;

// --- Windows.Data.Pdf ---------------------------------------------------------

struct IPdfPage;

inline constexpr GUID IID_IPdfPageRenderOptions =
    Iid(0x3c98056f, 0xb7cf, 0x4c29, 0x9a, 0x04, 0x52, 0xd9, 0x02, 0x67, 0xf4, 0x25);
// Each property takes a getter slot and then a setter slot, so property n, counted from 0, sits at
// 6 + 2n and 7 + 2n. BackgroundColor is n = 3, hence 12 and 13. A getter can't be dropped even if
// only its setter is called.
struct IPdfPageRenderOptions : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_SourceRect(Rect* value) = 0;            // 6
    virtual HRESULT STDMETHODCALLTYPE put_SourceRect(Rect value) = 0;             // 7
    virtual HRESULT STDMETHODCALLTYPE get_DestinationWidth(UINT32* value) = 0;    // 8
    virtual HRESULT STDMETHODCALLTYPE put_DestinationWidth(UINT32 value) = 0;     // 9
    virtual HRESULT STDMETHODCALLTYPE get_DestinationHeight(UINT32* value) = 0;   // 10
    virtual HRESULT STDMETHODCALLTYPE put_DestinationHeight(UINT32 value) = 0;    // 11
    virtual HRESULT STDMETHODCALLTYPE get_BackgroundColor(Color* value) = 0;      // 12
    virtual HRESULT STDMETHODCALLTYPE put_BackgroundColor(Color value) = 0;       // 13
    virtual HRESULT STDMETHODCALLTYPE get_IsIgnoringHighContrast(boolean* value) = 0;  // 14
    // The lower-case boolean is one byte, unlike the four-byte BOOL.
    virtual HRESULT STDMETHODCALLTYPE put_IsIgnoringHighContrast(boolean value) = 0;   // 15
    virtual HRESULT STDMETHODCALLTYPE get_BitmapEncoderId(GUID* value) = 0;       // 16
    // The GUID goes by value and names an image encoder, such as the one get_PngEncoderId of
    // IBitmapEncoderStatics returns.
    virtual HRESULT STDMETHODCALLTYPE put_BitmapEncoderId(GUID value) = 0;        // 17
};

inline constexpr GUID IID_IPdfPage = Iid(0x9db4b0c8, 0x5320, 0x4cfc, 0xad, 0x76, 0x49, 0x3f, 0xda, 0xd0, 0xe5, 0x94);
struct IPdfPage : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE RenderToStreamAsync(IRandomAccessStream* outputStream,
                                                          IAsyncAction** asyncInfo) = 0;  // 6
    // It has its own name instead of overloading RenderToStreamAsync because some compilers, MSVC
    // among them, reorder overloaded virtual functions in the vtable, which would swap slots 6 and
    // 7. Success here means only that rendering has started; the stream holds the image once
    // asyncInfo completes.
    virtual HRESULT STDMETHODCALLTYPE RenderWithOptionsToStreamAsync(IRandomAccessStream* outputStream,
                                                                     IPdfPageRenderOptions* options,
                                                                     IAsyncAction** asyncInfo) = 0;  // 7
    virtual HRESULT STDMETHODCALLTYPE PreparePageAsync(IAsyncAction** asyncInfo) = 0;  // 8
    virtual HRESULT STDMETHODCALLTYPE get_Index(UINT32* value) = 0;                   // 9
    virtual HRESULT STDMETHODCALLTYPE get_Size(Size* value) = 0;                      // 10
};

inline constexpr GUID IID_IPdfDocument = Iid(0xac7ebedd, 0x80fa, 0x4089, 0x84, 0x6e, 0x81, 0xb7, 0x7f, 0xf5, 0xa8, 0x6c);
struct IPdfDocument : IInspectable {
    // Indexes start at 0, so a document with get_PageCount of 3 has pages 0, 1 and 2. The caller
    // releases the page.
    virtual HRESULT STDMETHODCALLTYPE GetPage(UINT32 pageIndex, IPdfPage** pdfPage) = 0;  // 6
    virtual HRESULT STDMETHODCALLTYPE get_PageCount(UINT32* value) = 0;                   // 7
};

// The IIDs of generic instances are computed from the type's signature, as name-based GUIDs: the
// third group starts with 5 (0x5ee2), where IPdfDocument's own starts with 4 (0x4089). Another
// Result therefore needs its own computed value.
inline constexpr GUID IID_IAsyncOperation_PdfDocument =
    Iid(0xd6b166ec, 0x099a, 0x5ee2, 0xad, 0x2e, 0xf4, 0xc8, 0x86, 0x14, 0xaa, 0xbb);
inline constexpr GUID IID_AsyncOperationCompletedHandler_PdfDocument =
    Iid(0x8d4950b3, 0x629d, 0x5d7d, 0x84, 0xcc, 0x04, 0xc0, 0xdc, 0xf7, 0x94, 0x2b);

// The statics interface belongs to the class's activation factory, not to a document, and is
// requested with PdfDocumentClass and this IID.
inline constexpr GUID IID_IPdfDocumentStatics =
    Iid(0x433a0b5f, 0xc007, 0x4788, 0x90, 0xf2, 0x08, 0x14, 0x3d, 0x92, 0x25, 0x99);
struct IPdfDocumentStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE LoadFromFileAsync(IInspectable* file,
                                                        IAsyncOperation<IPdfDocument>** asyncInfo) = 0;  // 6
    // A null HSTRING is the valid form of an empty string, not an error.
    virtual HRESULT STDMETHODCALLTYPE LoadFromFileWithPasswordAsync(
        IInspectable* file, HSTRING password, IAsyncOperation<IPdfDocument>** asyncInfo) = 0;  // 7
    virtual HRESULT STDMETHODCALLTYPE LoadFromStreamAsync(IRandomAccessStream* inputStream,
                                                          IAsyncOperation<IPdfDocument>** asyncInfo) = 0;  // 8
};

// --- Windows.Graphics.Imaging -------------------------------------------------

inline constexpr std::int32_t BitmapPixelFormatBgra8 = 87;
// Ignoring alpha doesn't shrink the pixel: Bgra8 still takes four bytes, with the fourth carrying
// no meaning.
inline constexpr std::int32_t BitmapAlphaModeIgnore = 2;
inline constexpr std::int32_t ExifOrientationModeIgnoreExifOrientation = 0;
inline constexpr std::int32_t ColorManagementModeDoNotColorManage = 0;

inline constexpr GUID IID_IPixelDataProvider =
    Iid(0xdd831f25, 0x185c, 0x4595, 0x9f, 0xb9, 0xcc, 0xbe, 0x6e, 0xc1, 0x8a, 0x6f);
// With Bgra8 a pixel is four bytes, so a 600 by 800 image gives 600 * 800 * 4 = 1,920,000 bytes.
// Releasing the provider and freeing the detached bytes are separate duties.
struct IPixelDataProvider : IInspectable {
    // The bytes are the caller's, freed with CoTaskMemFree.
    virtual HRESULT STDMETHODCALLTYPE DetachPixelData(UINT32* pixelDataSize, BYTE** pixelData) = 0;  // 6
};

inline constexpr GUID IID_IAsyncOperation_PixelDataProvider =
    Iid(0x8c2dfeb0, 0x6c22, 0x5863, 0x88, 0xd8, 0x85, 0xc1, 0xfb, 0xc7, 0x56, 0x97);
inline constexpr GUID IID_AsyncOperationCompletedHandler_PixelDataProvider =
    Iid(0x37bdf4be, 0x2f39, 0x592c, 0xa4, 0xf7, 0xd1, 0x6a, 0x09, 0xd2, 0xb2, 0xdb);

inline constexpr GUID IID_IBitmapTransform =
    Iid(0xae755344, 0xe268, 0x4d35, 0xad, 0xcf, 0xe9, 0x95, 0xd3, 0x1a, 0x8d, 0x34);
// Passed as it comes (no scaling, rotation or crop); no method is called.
struct IBitmapTransform : IInspectable {};

inline constexpr GUID IID_IBitmapFrame = Iid(0x72a49a1c, 0x8081, 0x438d, 0x91, 0xbc, 0x94, 0xec, 0xfc, 0x81, 0x85, 0xc6);
struct IBitmapFrame : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetThumbnailAsync(IInspectable** asyncInfo) = 0;     // 6
    virtual HRESULT STDMETHODCALLTYPE get_BitmapProperties(IInspectable** value) = 0;      // 7
    virtual HRESULT STDMETHODCALLTYPE get_BitmapPixelFormat(std::int32_t* value) = 0;      // 8
    virtual HRESULT STDMETHODCALLTYPE get_BitmapAlphaMode(std::int32_t* value) = 0;        // 9
    virtual HRESULT STDMETHODCALLTYPE get_DpiX(DOUBLE* value) = 0;                         // 10
    virtual HRESULT STDMETHODCALLTYPE get_DpiY(DOUBLE* value) = 0;                         // 11
    virtual HRESULT STDMETHODCALLTYPE get_PixelWidth(UINT32* value) = 0;                   // 12
    virtual HRESULT STDMETHODCALLTYPE get_PixelHeight(UINT32* value) = 0;                  // 13
    // The oriented sizes apply the EXIF rotation and the plain ones don't: an image stored as 400
    // by 300 with a quarter turn reports 300 by 400 here. Pixels fetched with the orientation
    // ignored match get_PixelWidth and get_PixelHeight.
    virtual HRESULT STDMETHODCALLTYPE get_OrientedPixelWidth(UINT32* value) = 0;           // 14
    virtual HRESULT STDMETHODCALLTYPE get_OrientedPixelHeight(UINT32* value) = 0;          // 15
    virtual HRESULT STDMETHODCALLTYPE GetPixelDataAsync(IAsyncOperation<IPixelDataProvider>** asyncInfo) = 0;  // 16
    // The four enum arguments are plain 32-bit integers, so the compiler won't notice a swap. With
    // the constants above the order is 87, 2, the transform, 0, 0.
    virtual HRESULT STDMETHODCALLTYPE GetPixelDataTransformedAsync(
        std::int32_t pixelFormat, std::int32_t alphaMode, IBitmapTransform* transform,
        std::int32_t exifOrientationMode, std::int32_t colorManagementMode,
        IAsyncOperation<IPixelDataProvider>** asyncInfo) = 0;  // 17
};

// BitmapDecoder's default interface; the renderer asks it for IBitmapFrame.
inline constexpr GUID IID_IBitmapDecoder = Iid(0xacef22ba, 0x1d74, 0x4c91, 0x9d, 0xfc, 0x96, 0x20, 0x74, 0x52, 0x33, 0xe6);
// Though it adds no methods, the separate type lets IAsyncOperation<IBitmapDecoder> hand back a
// typed pointer.
struct IBitmapDecoder : IInspectable {};

inline constexpr GUID IID_IAsyncOperation_BitmapDecoder =
    Iid(0xaa94d8e9, 0xcaef, 0x53f6, 0x82, 0x3d, 0x91, 0xb6, 0xe8, 0x34, 0x05, 0x10);
inline constexpr GUID IID_AsyncOperationCompletedHandler_BitmapDecoder =
    Iid(0xbb6514f2, 0x3cfb, 0x566f, 0x82, 0xbc, 0x60, 0xaa, 0xbd, 0x30, 0x2d, 0x53);

inline constexpr GUID IID_IBitmapDecoderStatics =
    Iid(0x438ccb26, 0xbcef, 0x4e95, 0xba, 0xd6, 0x23, 0xa8, 0x22, 0xe5, 0x8d, 0x01);
// The seven decoder ids and the enumerator fill slots 6 to 13 and so place CreateAsync at 14;
// removing an unused one would shift it.
struct IBitmapDecoderStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_BmpDecoderId(GUID* value) = 0;     // 6
    virtual HRESULT STDMETHODCALLTYPE get_JpegDecoderId(GUID* value) = 0;    // 7
    virtual HRESULT STDMETHODCALLTYPE get_PngDecoderId(GUID* value) = 0;     // 8
    virtual HRESULT STDMETHODCALLTYPE get_TiffDecoderId(GUID* value) = 0;    // 9
    virtual HRESULT STDMETHODCALLTYPE get_GifDecoderId(GUID* value) = 0;     // 10
    virtual HRESULT STDMETHODCALLTYPE get_JpegXRDecoderId(GUID* value) = 0;  // 11
    virtual HRESULT STDMETHODCALLTYPE get_IcoDecoderId(GUID* value) = 0;     // 12
    virtual HRESULT STDMETHODCALLTYPE GetDecoderInformationEnumerator(IInspectable** enumerator) = 0;  // 13
    // No decoder id is passed, because the format is recognised from the stream's content.
    virtual HRESULT STDMETHODCALLTYPE CreateAsync(IRandomAccessStream* stream,
                                                  IAsyncOperation<IBitmapDecoder>** asyncInfo) = 0;  // 14
};

inline constexpr GUID IID_IBitmapEncoderStatics =
    Iid(0xa74356a7, 0xa4e4, 0x4eb9, 0x8e, 0x40, 0x56, 0x4d, 0xe7, 0xe1, 0xcc, 0xb2);
struct IBitmapEncoderStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_BmpEncoderId(GUID* value) = 0;   // 6
    virtual HRESULT STDMETHODCALLTYPE get_JpegEncoderId(GUID* value) = 0;  // 7
    virtual HRESULT STDMETHODCALLTYPE get_PngEncoderId(GUID* value) = 0;   // 8
};

// Runtime class names.
inline constexpr wchar_t PdfDocumentClass[] = L"Windows.Data.Pdf.PdfDocument";
// As an array the name has a length known at compile time, but its size counts the closing zero:
// 38 elements for 37 characters. Creating an HSTRING takes the count without it.
inline constexpr wchar_t PdfPageRenderOptionsClass[] = L"Windows.Data.Pdf.PdfPageRenderOptions";
inline constexpr wchar_t BitmapDecoderClass[] = L"Windows.Graphics.Imaging.BitmapDecoder";
inline constexpr wchar_t BitmapEncoderClass[] = L"Windows.Graphics.Imaging.BitmapEncoder";
inline constexpr wchar_t BitmapTransformClass[] = L"Windows.Graphics.Imaging.BitmapTransform";
inline constexpr wchar_t InMemoryRandomAccessStreamClass[] = L"Windows.Storage.Streams.InMemoryRandomAccessStream";

}  // namespace wendle::wrt

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
