#include "docx/word_export.h"

#include "docx/uri_check.h"
#include "docx/word_package.h"
#include "host/docx/opc_package.h"
#include "text/atomic_file.h"
#include "text/errors.h"

namespace wendle {

void ExportWordDocument(const std::u16string& path, const Document& blocks) {
    WordPackageContent content = BuildWordPackageContent(blocks);

    OpcPackage package;
    for (WordPart& part : content.parts) {
        CheckHResult(CheckPartName(part.name), "Invalid Word part name");
        CheckHResult(package.CreatePart(part.name, part.contentType, std::move(part.bytes)),
                     "Could not create a Word part");
    }
    for (const WordRelationship& relationship : content.relationships) {
        CheckHResult(ParseUri(relationship.target,
                              relationship.external ? UriCanonicalize : UriAllowRelative),
                     "Invalid link in the Word document");
        std::u16string type = RelationshipTypeBase;
        type += relationship.typeWord;
        CheckHResult(package.CreateRelationship(relationship.fromDocument ? DocumentPartName : u"",
                                                relationship.id, type, relationship.target,
                                                relationship.external),
                     "Could not write a Word relationship");
    }
    std::string bytes;
    CheckHResult(package.Write(bytes), "Could not serialize the Word file");
    WriteFileAtomically(path, bytes);
}

}  // namespace wendle
