// A validity check of the document model: what every writer relies on.
#pragma once

#include <string>

#include "markdown/document_model.h"

namespace wendle {

// Empty when the document holds every invariant of document_model.h, else a
// description of the first violation ("block 3: heading level 7").
std::string CheckDocumentInvariants(const Document& document);

}  // namespace wendle
