/*
 * Builds a Word file as a package in memory and then hands its bytes to WriteFileAtomically.
 * ExportWordPackage sets the order: the caller's body goes straight into the document part through
 * PartSink, the styles and numbering parts follow, then the relationships, and last the
 * serialization. The other functions wrap single package calls and pass each result to
 * CheckHResult with a fixed message, so no step tests a return value itself.
 */
#include "docx/word_export.h"

#include "docx/document_xml.h"
#include "docx/styles_xml.h"
#include "docx/uri_check.h"
#include "docx/word_package.h"
#include "host/docx/word_package_host.h"
#include "text/atomic_file.h"
#include "text/errors.h"

namespace wendle {
namespace {

// The body goes into its part piece by piece as it is written.
class PartSink final : public ByteSink {
public:
    explicit PartSink(DeflatedEntry& part) : part_(part) {}
    void Write(std::string_view bytes) override { WriteWordPart(part_, bytes); }

private:
    DeflatedEntry& part_;
};

}  // namespace

DeflatedEntry& AddWordPart(OpcPackage& package, std::u16string_view name,
                           std::u16string_view contentType, std::string_view bytes) {
    CheckHResult(CheckPartName(name), "Invalid Word part name");
    // The dereference below relies on CheckHResult not returning after a failed CreatePart.
    DeflatedEntry* part = nullptr;
    CheckHResult(package.CreatePart(name, contentType, part), "Could not create a Word part");
    WriteWordPart(*part, bytes);
    return *part;
}

void WriteWordPart(DeflatedEntry& part, std::string_view bytes) {
    CheckHResult(part.Write(bytes), "Could not write a Word part");
}

void AddWordRelationship(OpcPackage& package, std::u16string_view sourcePart,
                         std::u16string_view id, std::u16string_view typeWord,
                         std::u16string_view target, bool external) {
    // A target inside the package may lack a scheme, so styles.xml passes under UriAllowRelative.
    // CreateRelationship writes the target as given, so the check has to come first.
    CheckHResult(ParseUri(target, external ? UriCanonicalize : UriAllowRelative),
                 "Invalid link in the Word document");
    std::u16string type = RelationshipTypeBase;
    type += typeWord;
    CheckHResult(package.CreateRelationship(sourcePart, id, type, target, external),
                 "Could not write a Word relationship");
}

void SerializeWordPackage(OpcPackage& package, const std::u16string& path) {
    std::string bytes;
    CheckHResult(package.Write(bytes), "Could not serialize the Word file");
    WriteFileAtomically(path, bytes);
}

void ExportWordPackage(const std::u16string& path,
                       const std::function<void(WordExportState& state, ByteSink& sink)>& writeBody) {
    OpcPackage package;
    WordExportState state;
    PartSink body(AddWordPart(package, DocumentPartName, DocumentContentType, {}));
    writeBody(state, body);
    AddWordPart(package, StylesPartName, StylesContentType, BuildStylesXml());
    // Must run after writeBody, which receives state and can still change its list starts until it
    // returns.
    AddWordPart(package, NumberingPartName, NumberingContentType, BuildNumberingXml(state.listStarts));
    ForEachWordRelationship(state, [&package](const WordRelationship& relationship) {
        AddWordRelationship(package, relationship.fromDocument ? DocumentPartName : u"",
                            relationship.id, relationship.typeWord, relationship.target,
                            relationship.external);
    });
    SerializeWordPackage(package, path);
}

}  // namespace wendle
