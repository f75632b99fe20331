// For fuzz targets: stop the run when a parsed document breaks the model's
// invariants (CheckDocumentInvariants), printing the fault.
#pragma once

#include "markdown/document_model.h"

namespace wendle::fuzzing {

void RequireDocumentInvariants(const Document& document);

}  // namespace wendle::fuzzing
