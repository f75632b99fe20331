/*
 * Sorts a link target into web, heading or Markdown file by tests in a fixed order, and leaves
 * whatever passes none of them ignored. It only reads strings and parsed blocks; opening and
 * scrolling are left to the caller.
 */
#include "app/link_actions.h"

#include "app/path_names.h"
#include "app/windows_paths.h"
#include "markdown/link_targets.h"

namespace wendle {
namespace {

// A colon anywhere but after a leading drive letter makes a scheme ("ftp:")
// or a stream name, never a file beside the document.
bool HasColonBeyondDrive(std::u16string_view path) {
    // "C:notes.md" passes, while "ftp:notes.md" and "C:notes.md:x" are refused.
    const std::size_t colon = path.find(u':');
    if (colon == std::u16string_view::npos) return false;
    const bool drive = colon == 1 && ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
    return !drive || path.find(u':', colon + 1) != std::u16string_view::npos;
}

}  // namespace

std::u16string_view UnquotedFieldTarget(std::u16string_view url) noexcept {
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (url.size() > 1 && url.front() == u'"' && url.back() == u'"') return url.substr(1, url.size() - 2);
    return url;
}

bool HasMarkdownExtension(std::u16string_view path) {
    const std::u16string extension = PathExtensionLower(path);
    return extension == u".md" || extension == u".markdown" || extension == u".mdown" || extension == u".mkd";
}

LinkAction ClassifyLink(std::u16string_view target, std::u16string_view documentPath) {
    if (target.empty() || target.find_first_of(u"\r\n\t") != std::u16string_view::npos) return {};
    if (IsWebLink(target)) return {LinkKind::Web, std::u16string(target)};
    if (target.front() == u'#') return {LinkKind::Heading, std::u16string(target.substr(1))};
    // Web and heading links are settled above, so they work in an untitled document too; a
    // relative file needs the document's folder.
    if (documentPath.empty()) return {};

    // The query and fragment are dropped before the extension test: "notes.md#intro" opens
    // notes.md, and the fragment is not kept.
    const std::u16string_view pathPart = target.substr(0, target.find_first_of(u"?#"));
    if (!HasMarkdownExtension(pathPart) || IsFullyQualifiedPath(pathPart) || HasColonBeyondDrive(pathPart)) {
        return {};
    }
    return {LinkKind::MarkdownFile, NormalizePath(JoinPath(ParentFolder(documentPath), pathPart))};
}

// Returns the heading's plain text rather than a position, because the caller finds it by
// searching the view.
std::u16string AnchorHeadingText(const Document& blocks, std::u16string_view fragment) {
    for (const Block& block : blocks) {
        if (block.kind == BlockKind::Heading && HeadingSlug(block.inlines) == fragment) {
            return PlainText(block.inlines);
        }
    }
    return {};
}

}  // namespace wendle
