/*
 * Turns a fault text from the model's checker into a message and an abort, which a fuzzer reports
 * as a crash.
 */
#include "tests/fuzz/support/model_invariants.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "markdown/document_invariants.h"

namespace wendle::fuzzing {

void RequireDocumentInvariants(const Document& document) {
    const std::string fault = CheckDocumentInvariants(document);
    if (fault.empty()) return;
    std::fprintf(stderr, "document model invariant broken: %s\n", fault.c_str());
    std::abort();
}

}  // namespace wendle::fuzzing
