/*
 * Lists the relationships of a Word package and builds its three parts in memory.
 * BuildWordPackageContent keeps one WordExportState for the whole run: writing the body fills it
 * with list starts and link targets, and the numbering part and the relationship list are then
 * drawn from it, so the body has to be built first.
 */
#include "docx/word_package.h"

#include "docx/document_xml.h"
#include "docx/styles_xml.h"

namespace wendle {

void ForEachWordRelationship(const WordExportState& state,
                             const std::function<void(const WordRelationship&)>& visit) {
    visit({false, u"officeDocument", u"officeDocument", u"word/document.xml", false});
    visit({true, u"styles", u"styles", u"styles.xml", false});
    visit({true, u"numbering", u"numbering", u"numbering.xml", false});
    for (const auto& [target, number] : state.links.ByTarget()) {
        // Must match the r:id that ChooseHyperlinkAttribute writes: the target numbered 3 is link3
        // in both places, or its hyperlinks would name no relationship.
        std::u16string id = u"link";
        for (const char ch : std::to_string(number)) id += static_cast<char16_t>(ch);
        visit({true, std::move(id), u"hyperlink", std::u16string(target), true});
    }
}

WordPackageContent BuildWordPackageContent(const Document& blocks) {
    WordExportState state;
    WordPackageContent content;
    content.parts.reserve(3);
    content.parts.push_back({DocumentPartName, DocumentContentType, BuildDocumentXml(blocks, state)});
    content.parts.push_back({StylesPartName, StylesContentType, BuildStylesXml()});
    content.parts.push_back(
        {NumberingPartName, NumberingContentType, BuildNumberingXml(state.listStarts)});
    content.relationships.reserve(3 + state.links.size());
    ForEachWordRelationship(state, [&content](const WordRelationship& relationship) {
        content.relationships.push_back(relationship);
    });
    return content;
}

}  // namespace wendle
