// The declared Windows Runtime interface IDs must stay those of the Windows
// SDK's metadata; a changed digit would make every call fail or, worse, call
// into the wrong interface.
#include <gtest/gtest.h>

#include <objbase.h>

#include <cwctype>
#include <string>

#include "viewer/winrt_pdf_interfaces_win32.h"

namespace wendle {
namespace {

std::wstring Text(const GUID& guid) {
    wchar_t buffer[40] = {};
    StringFromGUID2(guid, buffer, 40);
    std::wstring text(buffer);
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

TEST(WinRtInterfaces, IidsAreTheSdks) {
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
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(c.declared), c.sdk);
    }
}

}  // namespace
}  // namespace wendle
