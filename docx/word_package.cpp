#include "docx/word_package.h"

#include "docx/document_xml.h"
#include "docx/styles_xml.h"
#include "docx/word_export_state.h"

namespace wendle {

WordPackageContent BuildWordPackageContent(const Document& blocks) {
    WordExportState state;
    WordPackageContent content;
    content.parts.reserve(3);
    content.parts.push_back(
        {DocumentPartName,
         u"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
         BuildDocumentXml(blocks, state)});
    content.parts.push_back(
        {StylesPartName, u"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml",
         BuildStylesXml()});
    content.parts.push_back(
        {NumberingPartName,
         u"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml",
         BuildNumberingXml(state.listStarts)});

    auto& relationships = content.relationships;
    relationships.reserve(3 + state.linkIds.size());
    relationships.push_back({false, u"officeDocument", u"officeDocument", u"word/document.xml", false});
    relationships.push_back({true, u"styles", u"styles", u"styles.xml", false});
    relationships.push_back({true, u"numbering", u"numbering", u"numbering.xml", false});
    for (const auto& [target, number] : state.linkIds) {
        std::u16string id = u"link";
        for (const char ch : std::to_string(number)) id += static_cast<char16_t>(ch);
        relationships.push_back({true, std::move(id), u"hyperlink", target, true});
    }
    return content;
}

}  // namespace wendle
