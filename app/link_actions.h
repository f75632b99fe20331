// What a click on a Reading-view link does, decided from the link's target
// and the document's path alone.
#pragma once

#include <string>
#include <string_view>

#include "markdown/document_model.h"

namespace wendle {

enum class LinkKind {
    Ignored,   // nothing happens, no message
    Web,       // value: the target, for the system's default handler
    Heading,   // value: the fragment after '#', matched against HeadingSlug
    MarkdownFile,  // value: the linked Markdown file, joined to the document's folder
};

struct LinkAction {
    LinkKind kind = LinkKind::Ignored;
    std::u16string value;

    friend bool operator==(const LinkAction&, const LinkAction&) = default;
};

// A hyperlink field's URL as the control reports it, without the double
// quotes around it that the field instruction may keep.
std::u16string_view UnquotedFieldTarget(std::u16string_view url) noexcept;

// ".md", ".markdown", ".mdown" or ".mkd" in any letter case.
bool HasMarkdownExtension(std::u16string_view path);

// documentPath is empty for an untitled document, which follows no file links.
// A MarkdownFile value still goes through the system's full-path resolution, which
// only changes a path on another drive than the document's.
LinkAction ClassifyLink(std::u16string_view target, std::u16string_view documentPath);

// The text of the first heading whose slug is exactly fragment; empty if none.
std::u16string AnchorHeadingText(const Document& blocks, std::u16string_view fragment);

}  // namespace wendle
