#include "docx/word_export.h"

#include "docx/uri_check.h"
#include "docx/word_package.h"
#include "host/docx/word_package_host.h"
#include "text/atomic_file.h"
#include "text/errors.h"

namespace wendle {

void AddWordPart(OpcPackage& package, std::u16string_view name, std::u16string_view contentType,
                 std::string bytes) {
    CheckHResult(CheckPartName(name), "Invalid Word part name");
    CheckHResult(package.CreatePart(name, contentType, std::move(bytes)),
                 "Could not create a Word part");
}

void AddWordRelationship(OpcPackage& package, std::u16string_view sourcePart,
                         std::u16string_view id, std::u16string_view typeWord,
                         std::u16string_view target, bool external) {
    CheckHResult(ParseUri(target, external ? UriCanonicalize : UriAllowRelative),
                 "Invalid link in the Word document");
    std::u16string type = RelationshipTypeBase;
    type += typeWord;
    CheckHResult(package.CreateRelationship(sourcePart, id, type, target, external),
                 "Could not write a Word relationship");
}

void SerializeWordPackage(const OpcPackage& package, const std::u16string& path) {
    std::string bytes;
    CheckHResult(package.Write(bytes), "Could not serialize the Word file");
    WriteFileAtomically(path, bytes);
}

void ExportWordDocument(const std::u16string& path, const Document& blocks) {
    WordPackageContent content = BuildWordPackageContent(blocks);
    OpcPackage package;
    for (WordPart& part : content.parts) {
        AddWordPart(package, part.name, part.contentType, std::move(part.bytes));
    }
    for (const WordRelationship& relationship : content.relationships) {
        AddWordRelationship(package, relationship.fromDocument ? DocumentPartName : u"",
                            relationship.id, relationship.typeWord, relationship.target,
                            relationship.external);
    }
    SerializeWordPackage(package, path);
}

}  // namespace wendle
