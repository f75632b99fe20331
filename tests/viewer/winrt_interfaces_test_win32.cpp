// The declared Windows Runtime interface IDs must stay those of the Windows
// SDK's metadata; a changed digit would make every call fail or, worse, call
// into the wrong interface.
#include <gtest/gtest.h>

#include <objbase.h>

#include <array>
#include <cwctype>
#include <functional>
#include <string>
#include <utility>

#include "viewer/winrt_pdf_interfaces_win32.h"

namespace wendle {
namespace {

// Formats a GUID the way the table below spells it. StringFromGUID2 writes 38 characters, braces
// included, and a closing null, so 40 leaves room; its hex letters are upper case, hence the
// lowering.
std::wstring Text(const GUID& guid) {
    wchar_t buffer[40] = {};
    StringFromGUID2(guid, buffer, 40);
    std::wstring text(buffer);
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

// Compares each declared ID as text, so a failure prints both GUIDs in readable form rather than
// as raw bytes.
TEST(WinRtInterfaces, IidsAreTheSdks) {
    // The expected text must be in lower case with braces, because the comparison is exact. IDs of
    // parameterized interfaces such as IAsyncOperation<PdfDocument> come from hashing the type
    // signature, so each type argument gives another ID.
    const struct {
        const char* name;
        GUID declared;
        const wchar_t* sdk;
    } cases[] = {
        {"IAsyncInfo", wrt::IID_IAsyncInfo, L"{00000036-0000-0000-c000-000000000046}"},
        {"IAsyncAction", wrt::IID_IAsyncAction, L"{5a648006-843a-4da9-865b-9d26e5dfad7b}"},
        {"AsyncActionCompletedHandler", wrt::IID_AsyncActionCompletedHandler,
         L"{a4ed5c81-76c9-40bd-8be6-b1d90fb20ae7}"},
        {"IRandomAccessStream", wrt::IID_IRandomAccessStream, L"{905a0fe1-bc53-11df-8c49-001e4fc686da}"},
        {"IPdfDocumentStatics", wrt::IID_IPdfDocumentStatics, L"{433a0b5f-c007-4788-90f2-08143d922599}"},
        {"IPdfDocument", wrt::IID_IPdfDocument, L"{ac7ebedd-80fa-4089-846e-81b77ff5a86c}"},
        {"IPdfPage", wrt::IID_IPdfPage, L"{9db4b0c8-5320-4cfc-ad76-493fdad0e594}"},
        {"IPdfPageRenderOptions", wrt::IID_IPdfPageRenderOptions, L"{3c98056f-b7cf-4c29-9a04-52d90267f425}"},
        {"IAsyncOperation<PdfDocument>", wrt::IID_IAsyncOperation_PdfDocument,
         L"{d6b166ec-099a-5ee2-ad2e-f4c88614aabb}"},
        {"AsyncOperationCompletedHandler<PdfDocument>", wrt::IID_AsyncOperationCompletedHandler_PdfDocument,
         L"{8d4950b3-629d-5d7d-84cc-04c0dcf7942b}"},
        {"IBitmapDecoderStatics", wrt::IID_IBitmapDecoderStatics, L"{438ccb26-bcef-4e95-bad6-23a822e58d01}"},
        {"IBitmapDecoder", wrt::IID_IBitmapDecoder, L"{acef22ba-1d74-4c91-9dfc-9620745233e6}"},
        {"IBitmapEncoderStatics", wrt::IID_IBitmapEncoderStatics, L"{a74356a7-a4e4-4eb9-8e40-564de7e1ccb2}"},
        {"IBitmapFrame", wrt::IID_IBitmapFrame, L"{72a49a1c-8081-438d-91bc-94ecfc8185c6}"},
        {"IBitmapTransform", wrt::IID_IBitmapTransform, L"{ae755344-e268-4d35-adcf-e995d31a8d34}"},
        {"IPixelDataProvider", wrt::IID_IPixelDataProvider, L"{dd831f25-185c-4595-9fb9-ccbe6ec18a6f}"},
        {"IAsyncOperation<BitmapDecoder>", wrt::IID_IAsyncOperation_BitmapDecoder,
         L"{aa94d8e9-caef-53f6-823d-91b6e8340510}"},
        {"AsyncOperationCompletedHandler<BitmapDecoder>", wrt::IID_AsyncOperationCompletedHandler_BitmapDecoder,
         L"{bb6514f2-3cfb-566f-82bc-60aabd302d53}"},
        {"IAsyncOperation<PixelDataProvider>", wrt::IID_IAsyncOperation_PixelDataProvider,
         L"{8c2dfeb0-6c22-5863-88d8-85c1fbc75697}"},
        {"AsyncOperationCompletedHandler<PixelDataProvider>",
         wrt::IID_AsyncOperationCompletedHandler_PixelDataProvider, L"{37bdf4be-2f39-592c-a4f7-d16a09d2b2db}"},
    };
    for (const auto& c : cases) {
        // Every case fails at the same source line, so the trace is what names the interface that
        // differs.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(c.declared), c.sdk);
    }
}

// A COM object is a pointer to a table of functions. This one's table holds
// forty functions that each note their own place, so calling a declared
// method through it tells which slot the declaration uses.
int calledSlot = -1;

// The slot is a template argument, so each instantiation is a separate function that knows its own
// index; a COM call passes no index at run time.
template <int Slot>
HRESULT STDMETHODCALLTYPE NoteSlot(void*) {
    calledSlot = Slot;
    return S_OK;
}

// Expands the sequence 0, 1, 2 and so on into one function address per element, so that the entry
// at index N is NoteSlot<N>. That match is what lets the recorded number stand for the slot.
template <int... Slots>
constexpr std::array<void*, sizeof...(Slots)> SlotTable(std::integer_sequence<int, Slots...>) {
    return {reinterpret_cast<void*>(&NoteSlot<Slots>)...};
}

struct SlotProbe {
    const void* const* table;
};

// Returns the slot used by the last interface call the lambda makes. For GetResults of
// IAsyncAction the call fetches entry 8 of the table, which is NoteSlot<8>, so calledSlot becomes
// 8. Methods called here must lie in slots 0 to 39, the extent of the table.
template <typename Interface>
int SlotOf(const std::function<void(Interface*)>& call) {
    static const auto table = SlotTable(std::make_integer_sequence<int, 40>());
    SlotProbe probe{table.data()};
    // Cleared first, so a lambda that makes no call through the table yields -1 instead of the
    // previous answer.
    calledSlot = -1;
    call(reinterpret_cast<Interface*>(&probe));
    return calledSlot;
}

// Slot numbers as the SDK's generated headers order the methods (IUnknown
// 0-2, IInspectable 3-5, then the interface's own).
TEST(WinRtInterfaces, EveryCalledMethodSitsInTheSdksSlot) {
    // Arguments for signatures that need a real object. NoteSlot ignores what it is passed, so
    // these keep their zeros and the null pointers below are not followed.
    UINT32 u = 0;
    UINT64 position = 0;
    GUID guid{};
    wrt::Size size{};
    EXPECT_EQ(SlotOf<wrt::IAsyncAction>([](auto* a) { a->put_Completed(nullptr); }), 6);
    EXPECT_EQ(SlotOf<wrt::IAsyncAction>([](auto* a) { a->GetResults(); }), 8);
    // Completion handlers derive straight from IUnknown, without IInspectable, so their first own
    // method is at 3, not 6.
    EXPECT_EQ(SlotOf<wrt::IAsyncActionCompletedHandler>([](auto* h) { h->Invoke(nullptr, wrt::AsyncStatus::Completed); }), 3);
    using PdfLoading = wrt::IAsyncOperation<wrt::IPdfDocument>;
    EXPECT_EQ(SlotOf<PdfLoading>([](auto* o) { o->put_Completed(nullptr); }), 6);
    EXPECT_EQ(SlotOf<PdfLoading>([](auto* o) { o->GetResults(nullptr); }), 8);
    EXPECT_EQ(SlotOf<wrt::IAsyncOperationCompletedHandler<wrt::IPdfDocument>>(
                  [](auto* h) { h->Invoke(nullptr, wrt::AsyncStatus::Completed); }),
              3);
    EXPECT_EQ(SlotOf<wrt::IRandomAccessStream>([&](auto* s) { s->Seek(position); }), 11);
    EXPECT_EQ(SlotOf<wrt::IPdfDocumentStatics>([](auto* d) { d->LoadFromStreamAsync(nullptr, nullptr); }), 8);
    EXPECT_EQ(SlotOf<wrt::IPdfDocument>([](auto* d) { d->GetPage(0, nullptr); }), 6);
    EXPECT_EQ(SlotOf<wrt::IPdfDocument>([&](auto* d) { d->get_PageCount(&u); }), 7);
    EXPECT_EQ(SlotOf<wrt::IPdfPage>([](auto* p) { p->RenderWithOptionsToStreamAsync(nullptr, nullptr, nullptr); }), 7);
    EXPECT_EQ(SlotOf<wrt::IPdfPage>([&](auto* p) { p->get_Size(&size); }), 10);
    // Each property takes a getter slot and then a setter slot: the width has 8 and 9, the height
    // 10 and 11. Leaving a getter out of the declaration would shift the later setters.
    EXPECT_EQ(SlotOf<wrt::IPdfPageRenderOptions>([](auto* o) { o->put_DestinationWidth(1); }), 9);
    EXPECT_EQ(SlotOf<wrt::IPdfPageRenderOptions>([](auto* o) { o->put_DestinationHeight(1); }), 11);
    EXPECT_EQ(SlotOf<wrt::IPdfPageRenderOptions>([](auto* o) { o->put_BackgroundColor(wrt::Color{}); }), 13);
    EXPECT_EQ(SlotOf<wrt::IPdfPageRenderOptions>([&](auto* o) { o->put_BitmapEncoderId(guid); }), 17);
    EXPECT_EQ(SlotOf<wrt::IBitmapEncoderStatics>([&](auto* e) { e->get_PngEncoderId(&guid); }), 8);
    // Eight methods of the interface come before CreateAsync, at slots 6 to 13, and must keep
    // their places even where they go uncalled.
    EXPECT_EQ(SlotOf<wrt::IBitmapDecoderStatics>([](auto* d) { d->CreateAsync(nullptr, nullptr); }), 14);
    EXPECT_EQ(SlotOf<wrt::IBitmapFrame>([&](auto* f) { f->get_PixelWidth(&u); }), 12);
    EXPECT_EQ(SlotOf<wrt::IBitmapFrame>([&](auto* f) { f->get_PixelHeight(&u); }), 13);
    EXPECT_EQ(SlotOf<wrt::IBitmapFrame>([](auto* f) { f->GetPixelDataTransformedAsync(0, 0, nullptr, 0, 0, nullptr); }),
              17);
    EXPECT_EQ(SlotOf<wrt::IPixelDataProvider>([](auto* p) { p->DetachPixelData(nullptr, nullptr); }), 6);
    EXPECT_EQ(SlotOf<wrt::IAsyncInfo>([](auto* i) { i->get_ErrorCode(nullptr); }), 8);
}

}  // namespace
}  // namespace wendle
