// Arbitrary text through the parser and through the slow transcription of its
// rules: both must build the same document, and it must hold the model's
// invariants. Inputs are capped so that the slow side stays quick.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "markdown/inline_parser.h"
#include "markdown/markdown_parser.h"
#include "tests/fuzz/support/model_invariants.h"
#include "tests/fuzz/support/reference_markdown.h"

namespace {

constexpr std::size_t kMaxInput = 16384;

// The first byte picks how the rest becomes UTF-16: single bytes reach the
// ASCII syntax densely, byte pairs reach every code unit (lone surrogates,
// Unicode spaces and letters).
std::u16string Decode(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    if ((data[0] & 1) != 0) {
        for (std::size_t i = 1; i + 1 < size; i += 2) {
            text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
        }
    } else {
        for (std::size_t i = 1; i < size; ++i) text.push_back(static_cast<char16_t>(data[i]));
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    const std::u16string text = Decode(data, size);
    const wendle::Document slow = wendle::reference::ParseMarkdown(text);
    // Plain rescans first, then every rescan through the indexes.
    for (const std::size_t budget : {wendle::kDefaultScanBudget, std::size_t{0}}) {
        wendle::SetInlineScanBudgetForTesting(budget);
        const wendle::Document fast = wendle::ParseMarkdown(text);
        wendle::fuzzing::RequireDocumentInvariants(fast);
        if (fast != slow) {
            std::fprintf(stderr, "the parser (scan budget %zu) and the reference transcription disagree\n", budget);
            std::abort();
        }
    }
    wendle::SetInlineScanBudgetForTesting(wendle::kDefaultScanBudget);
    return 0;
}
