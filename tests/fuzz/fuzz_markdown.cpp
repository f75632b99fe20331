// Arbitrary text through the parser and through the slow transcription of its
// rules: both must build the same document, and it must hold the model's
// invariants. Inputs are capped so that the slow side stays quick.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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
    for (const auto lookahead : {wendle::InlineLookahead::Adaptive, wendle::InlineLookahead::IndexesOnly}) {
        const wendle::Document fast = wendle::ParseMarkdown(text, lookahead);
        wendle::fuzzing::RequireDocumentInvariants(fast);
        if (fast != slow) {
            std::fprintf(stderr, "the parser (%s) and the reference transcription disagree\n",
                         lookahead == wendle::InlineLookahead::Adaptive ? "adaptive lookahead" : "indexes only");
            std::abort();
        }
    }
    return 0;
}
