// What a Word package holds: its three parts and the relationships between
// them, as plain values that the package writer of each host assembles.
#pragma once

#include <string>
#include <vector>

#include "markdown/document_model.h"

namespace wendle {

inline constexpr char16_t DocumentPartName[] = u"/word/document.xml";
inline constexpr char16_t StylesPartName[] = u"/word/styles.xml";
inline constexpr char16_t NumberingPartName[] = u"/word/numbering.xml";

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

struct WordPackageContent {
    std::vector<WordPart> parts;  // document, styles, numbering
    // officeDocument, styles, numbering, then one hyperlink per external
    // target in the order of the targets (not of their numbers).
    std::vector<WordRelationship> relationships;
};

// Builds the three parts and lists the relationships. Raises only what the
// text conversion raises.
WordPackageContent BuildWordPackageContent(const Document& blocks);

}  // namespace wendle
