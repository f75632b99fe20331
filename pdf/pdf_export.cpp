#include "pdf/pdf_export.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "markdown/link_spans.h"

#include "markdown/link_targets.h"
#include "markdown/markdown_parser.h"
#include "markdown/table_markup.h"
#include "pdf/glyph_registry.h"
#include "pdf/pdf_file.h"
#include "pdf/pdf_page.h"
#include "text/atomic_file.h"
#include "text/free_memory.h"
#include "text/utf8.h"

namespace wendle {
namespace {

std::string Reference(std::int32_t number) {
    return std::to_string(number) + " 0 R ";
}

// The actions of link rectangles, by target. A web address whose URI string
// is longer than any ordinary address is written once, as an action object of
// its own that each of its annotations refers to, so that a long target
// drawn on many lines is not repeated in every annotation; the rest stay
// inline. Inline addresses written again count against a budget.
class LinkActions {
public:
    LinkActions(const PdfBuilder& builder, const std::vector<std::int32_t>& pageNumbers,
                PdfObjects& objects)
        : builder_(builder), pageNumbers_(pageNumbers), objects_(objects) {}

    // Empty when the rectangle gets no annotation.
    const std::string& Of(const SharedText& target) {
        if (target.size() < CachedFrom) {
            last_ = Choose(target);
        } else {
            // A long target is examined once; the SharedText kept keeps the key.
            auto found = cache_.find(target.data());
            if (found == cache_.end()) found = cache_.emplace(target.data(), std::pair(target, Choose(target))).first;
            last_ = found->second.second;
        }
        if (last_.inlineUri > 0) budget_.Count(target, last_.inlineUri);
        return last_.text;
    }

private:
    static constexpr std::size_t CachedFrom = 128;
    static constexpr std::size_t SharedFrom = 2048;  // URI string bytes

    struct Action {
        std::string text;
        std::size_t inlineUri = 0;  // bytes of a URI written into every annotation
    };

    Action Choose(const SharedText& target) {
        if (IsWebLink(target)) {
            const std::string uri = UriString(target);
            if (uri.size() >= SharedFrom) {
                return {"/A " + std::to_string(objects_.Add("<< /S /URI /URI " + uri + " >>")) + " 0 R", 0};
            }
            return {"/A << /S /URI /URI " + uri + " >>", uri.size()};
        }
        if (target.empty() || target.front() != u'#') return {};
        const auto anchor = builder_.anchors.find(std::u16string(target.view().substr(1)));
        if (anchor == builder_.anchors.end()) return {};
        return {"/Dest [" + std::to_string(pageNumbers_[anchor->second.pageIndex]) + " 0 R /XYZ null " +
                    FormatNumber(PageHeight - anchor->second.y) + " null]",
                0};
    }

    const PdfBuilder& builder_;
    const std::vector<std::int32_t>& pageNumbers_;
    PdfObjects& objects_;
    LinkRepeatBudget budget_{std::string(PdfLinksTooLong), LinkRepeatBudget::DefaultLimit * 16};
    std::unordered_map<const char16_t*, std::pair<SharedText, Action>> cache_;
    Action last_;
};

}  // namespace

std::string UriString(std::u16string_view target) {
    const std::string bytes = EncodeUtf8(target);
    std::string text = "(";
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x21 || b > 0x7E) {
            text += '%';
            text += HexByte(b);
        } else {
            if (c == '(' || c == ')' || c == '\\') text += '\\';
            text += c;
        }
    }
    text += ')';
    return text;
}

void WritePdf(PdfBuilder& builder, const BytePieces& add) {
    builder.Flush();
    builder.FinishPage();
    // The layouts are gone; the file is about to take as much again as the
    // pages hold, so what they left free is handed back first.
    ReturnFreeMemory();
    PdfObjects objects;
    const std::int32_t catalog = objects.Reserve();
    const std::int32_t pageTree = objects.Reserve();
    std::vector<std::int32_t> pageNumbers;
    pageNumbers.reserve(builder.pages.size());
    for (std::size_t i = 0; i < builder.pages.size(); ++i) pageNumbers.push_back(objects.Reserve());

    const std::map<std::int32_t, std::int32_t> fonts = WriteFonts(builder.registry, objects);

    const std::string mediaBox = "[0 0 " + FormatNumber(PageWidth) + " " + FormatNumber(PageHeight) + "]";
    std::string kids;
    LinkActions actions(builder, pageNumbers, objects);
    for (std::size_t i = 0; i < builder.pages.size(); ++i) {
        Page& page = builder.pages[i];
        std::string annotations;
        for (const LinkRect& link : page.links) {
            const std::string& action = actions.Of(link.target);
            if (action.empty()) continue;
            const std::int32_t annotation = objects.Add(
                "<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [" + FormatNumber(link.x) + " " +
                FormatNumber(PageHeight - link.y - link.height) + " " + FormatNumber(link.x + link.width) +
                " " + FormatNumber(PageHeight - link.y) + "] " + action + " >>");
            annotations += Reference(annotation);
        }
        std::string resources = "/Font << ";
        for (std::int32_t font : page.fonts) resources += "/F" + std::to_string(font) + " " + Reference(fonts.at(font));
        resources += ">>";

        // The targets go with the rectangles, so that the link budget may
        // forget them and their memory serves the annotations to come.
        std::vector<LinkRect>().swap(page.links);
        const std::int32_t content = objects.AddStream(builder.contents, *page.stored);
        objects.Set(pageNumbers[i], "<< /Type /Page /Parent " + std::to_string(pageTree) +
                                        " 0 R /MediaBox " + mediaBox + " /Resources << " + resources +
                                        " >> /Contents " + std::to_string(content) + " 0 R /Annots [" +
                                        annotations + "] >>");
        kids += Reference(pageNumbers[i]);
    }
    objects.Set(pageTree, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                              std::to_string(builder.pages.size()) + " >>");
    objects.Set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pageTree) + " 0 R >>");
    WritePdfFile(std::move(objects), catalog, add);
}

std::string BuildPdf(PdfBuilder& builder) {
    std::string file;
    WritePdf(builder, [&](std::string_view piece) { file += piece; });
    return file;
}

namespace {

void LayOut(const Document& blocks, PdfBuilder& builder) {
    TableMarkupBudget tables(PdfTablesTooLarge);
    for (const Block& block : blocks) tables.Count(block);
    for (const Block& block : blocks) builder.QueueBlock(block);
}

void LayOutMarkdown(std::u16string_view markdown, PdfBuilder& builder) {
    class Layout final : public BlockSink {
    public:
        explicit Layout(PdfBuilder& builder) : builder_(builder) {}
        void Add(Block&& block) override {
            tables_.Count(block);
            builder_.QueueBlock(std::move(block));
        }

    private:
        PdfBuilder& builder_;
        TableMarkupBudget tables_{PdfTablesTooLarge};
    };
    Layout layout(builder);
    ParseMarkdownBlocks(markdown, layout);
}

}  // namespace

std::string RenderPdf(const Document& blocks) {
    PdfBuilder builder;
    LayOut(blocks, builder);
    return BuildPdf(builder);
}

std::string RenderMarkdownAsPdf(std::u16string_view markdown) {
    PdfBuilder builder;
    LayOutMarkdown(markdown, builder);
    return BuildPdf(builder);
}

void StreamMarkdownAsPdf(std::u16string_view markdown, const std::function<void(std::string_view)>& emit) {
    PdfBuilder builder;
    LayOutMarkdown(markdown, builder);
    WritePdf(builder, emit);
}

void ExportPdf(const std::u16string& path, const Document& blocks) {
    // Laid out before the temporary file is made, which then takes the file
    // a piece at a time.
    PdfBuilder builder;
    LayOut(blocks, builder);
    WriteFileAtomicallyInPieces(path, [&](const BytePieces& add) { WritePdf(builder, add); });
}

}  // namespace wendle
