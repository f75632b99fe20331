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
#include "tests/fuzz/support/fuzz_text.h"
#include "tests/fuzz/support/model_invariants.h"
#include "tests/fuzz/support/reference_markdown.h"

namespace {

constexpr std::size_t kMaxInput = 16384;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    const std::u16string text = wendle::fuzzing::FuzzText(data, size);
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
