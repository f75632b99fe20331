// Arbitrary Markdown through the parser and the Reading view's RTF writer:
// the RTF must stay printable ASCII with balanced groups.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "markdown/markdown_parser.h"
#include "reading/reading_rtf.h"
#include "tests/reading/rtf_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks how the rest becomes UTF-16: byte pairs reach every
    // code unit (lone surrogates, controls); single bytes reach Markdown's
    // ASCII syntax densely.
    std::u16string text;
    if ((data[0] & 1) != 0) {
        for (std::size_t i = 1; i + 1 < size; i += 2) {
            text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
        }
    } else {
        for (std::size_t i = 1; i < size; ++i) text.push_back(static_cast<char16_t>(data[i]));
    }
    const std::string rtf = wendle::BuildReadingRtf(wendle::ParseMarkdown(text));
    const std::string problem = wendle::testing::RtfShapeProblem(rtf);
    if (!problem.empty()) {
        std::fprintf(stderr, "RTF is not well formed: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
