// Arbitrary Markdown through the parser and the Reading view's RTF writer:
// the RTF must stay printable ASCII with balanced groups, and written block by
// block as the parser goes it must be the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "markdown/markdown_parser.h"
#include "reading/reading_rtf.h"
#include "tests/fuzz/support/fuzz_text.h"
#include "tests/reading/rtf_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::u16string text = wendle::fuzzing::FuzzText(data, size);
    const std::string rtf = wendle::BuildReadingRtf(wendle::ParseMarkdown(text));
    const std::string problem = wendle::testing::RtfShapeProblem(rtf);
    if (!problem.empty()) {
        std::fprintf(stderr, "RTF is not well formed: %s\n", problem.c_str());
        std::abort();
    }
    std::string streamed;
    wendle::StreamMarkdownAsReadingRtf(text, [&](std::string_view piece) { streamed += piece; });
    if (streamed != rtf) {
        std::fprintf(stderr, "the RTF written block by block differs from the whole document's\n");
        std::abort();
    }
    return 0;
}
