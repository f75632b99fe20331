// What a Word package holds: its three parts and the relationships between
// them, as plain values that the package writer of each host assembles.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "docx/word_export_state.h"
#include "docx/xml_output.h"
#include "markdown/document_model.h"

namespace wendle {

inline constexpr char16_t DocumentPartName[] = u"/word/document.xml";
inline constexpr char16_t StylesPartName[] = u"/word/styles.xml";
inline constexpr char16_t NumberingPartName[] = u"/word/numbering.xml";

inline constexpr char16_t DocumentContentType[] =
    u"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
inline constexpr char16_t StylesContentType[] =
    u"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";
inline constexpr char16_t NumberingContentType[] =
    u"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml";

inline constexpr char16_t RelationshipTypeBase[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

struct WordPart {
    std::u16string name;
    std::u16string contentType;
    std::string bytes;
};

struct WordRelationship {
    bool fromDocument = false;  // false: a relationship of the package itself
    std::u16string id;
    std::u16string typeWord;    // appended to RelationshipTypeBase
    std::u16string target;
    bool external = false;
};

// Every relationship of a package whose body filled state, one at a time:
// officeDocument, styles, numbering, then one hyperlink per external target
// in the order of the targets (not of their numbers).
void ForEachWordRelationship(const WordExportState& state,
                             const std::function<void(const WordRelationship&)>& visit);

struct WordPackageContent {
    std::vector<WordPart> parts;  // document, styles, numbering
    std::vector<WordRelationship> relationships;  // as ForEachWordRelationship gives them
};

// Writes the package whose body writeBody hands to its sink piece by piece,
// filling state as WriteDocumentXml does; then the other parts and the
// relationships. Each host packages it its own way. Raises a runtime error
// with the user-facing message; on failure an existing file at path is left
// as it was.
void ExportWordPackage(const std::u16string& path,
                       const std::function<void(WordExportState& state, ByteSink& sink)>& writeBody);

// The three parts whole in memory and the relationships, for checking them;
// the export streams the body into its package instead. Raises only what
// the text conversion raises.
WordPackageContent BuildWordPackageContent(const Document& blocks);

}  // namespace wendle
