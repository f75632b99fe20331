// The steps of the Word export on the host's package writer, with the same
// messages as on Windows.
#pragma once

#include <string>
#include <string_view>

#include "host/docx/deflated_entry.h"
#include "host/docx/opc_package.h"

namespace wendle {

// Creates the part and writes bytes into it; more may be written with
// WriteWordPart until the package is serialized.
DeflatedEntry& AddWordPart(OpcPackage& package, std::u16string_view name,
                           std::u16string_view contentType, std::string_view bytes);

void WriteWordPart(DeflatedEntry& part, std::string_view bytes);

// sourcePart empty: a relationship of the package itself.
void AddWordRelationship(OpcPackage& package, std::u16string_view sourcePart,
                         std::u16string_view id, std::u16string_view typeWord,
                         std::u16string_view target, bool external);

void SerializeWordPackage(OpcPackage& package, const std::u16string& path);

}  // namespace wendle
