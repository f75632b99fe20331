#include "docx/uri_check.h"

#include <windows.h>
#include <urlmon.h>
#include <wrl/client.h>

#include <string>

#include "text/wide_text_win32.h"

namespace wendle {

std::int32_t ParseUri(std::u16string_view text, std::uint32_t flags) {
    const std::u16string terminated(text);
    Microsoft::WRL::ComPtr<IUri> uri;
    // Only the verdict matters; the parsed URI is released at once.
    return CreateUri(WideText(terminated), flags, 0, uri.GetAddressOf());
}

}  // namespace wendle
