/*
 * Reads a finished PDF from its tail inwards: startxref gives the table, the table gives the
 * offsets, and the offsets cut the file into object bodies. The bodies are then followed from the
 * catalog to pages, fonts, contents and link annotations. A failed check throws, and
 * ReadPdfStructure turns the first exception into the error text of its result, so callers test
 * that field instead of catching. Matching is on the exact bytes of one writer's layout, so a
 * valid PDF laid out differently is rejected too.
 */
#include "tests/fuzz/support/pdf_structure.h"

#include <cstdlib>
#include <regex>
#include <set>
#include <stdexcept>

namespace wendle::testing {
namespace {

// Shares the base std::exception with what at() and stoi throw, so one catch takes them all.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void Require(bool condition, const std::string& what) {
    if (!condition) throw Failure(what);
}

// Leaves `at` on the first character after the digits, so callers go on matching from there. At
// least one digit is required and a 13th throws, which keeps value far below the limit of a 64-bit
// size_t.
std::size_t Number(std::string_view text, std::size_t& at) {
    std::size_t value = 0;
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + static_cast<std::size_t>(text[at] - '0');
        ++at;
        Require(at - start <= 12, "number too long");
    }
    Require(at > start, "number expected");
    return value;
}

// Gives object numbers in order of appearance, duplicates included: "3 0 R 5 0 R" gives 3 and 5.
// Generations other than 0 do not match.
std::vector<int> References(std::string_view text) {
    static const std::regex reference(R"((\d+) 0 R)");
    std::vector<int> numbers;
    const std::string copy(text);
    for (auto it = std::sregex_iterator(copy.begin(), copy.end(), reference); it != std::sregex_iterator(); ++it)
        numbers.push_back(std::atoi((*it)[1].str().c_str()));
    return numbers;
}

// The text between "key [" and "]", or between "key << " and the matching ">>".
std::string_view Between(std::string_view body, std::string_view open, std::string_view close) {
    // A missing delimiter throws, so an empty result means that nothing stood between the two.
    const std::size_t start = body.find(open);
    Require(start != std::string_view::npos, "missing " + std::string(open));
    const std::size_t end = body.find(close, start + open.size());
    Require(end != std::string_view::npos, "unclosed " + std::string(open));
    return body.substr(start + open.size(), end - start - open.size());
}

}  // namespace

std::string_view StreamData(std::string_view body) {
    if (!body.starts_with("<< /Length ")) return {};
    // The prefix is 11 characters long, so this is the first digit of the length. The view
    // returned below points into body and is cut short if the length runs past its end.
    std::size_t at = 11;
    const std::size_t length = Number(body, at);
    const std::string_view head = " >>\nstream\n";
    if (body.substr(at, head.size()) != head) return {};
    at += head.size();
    return body.substr(at, length);
}

PdfStructure ReadPdfStructure(std::string_view file) {
    PdfStructure pdf;
    try {
        Require(file.substr(0, 15) == "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", "header");
        Require(file.ends_with("\n%%EOF\n"), "end of file");
        // Searching from the end skips the same word inside an earlier stream.
        const std::size_t startxref = file.rfind("startxref\n");
        Require(startxref != std::string_view::npos, "startxref");
        std::size_t at = startxref + 10;
        const std::size_t xref = Number(file, at);
        Require(xref < startxref && file.substr(xref, 7) == "xref\n0 ", "xref position");
        at = xref + 7;
        const std::size_t size = Number(file, at);
        Require(size >= 1 && file.substr(at, 21) == "\n0000000000 65535 f \n", "xref entry 0");
        at += 21;
        std::vector<std::size_t> offsets;
        // An entry is 20 bytes: ten digits of offset, then ten fixed characters. Object n lands in
        // offsets[n - 1].
        for (std::size_t n = 1; n < size; ++n, at += 20) {
            Require(at + 20 <= file.size(), "xref table truncated");
            Require(file.substr(at + 10, 10) == " 00000 n \n", "xref entry form");
            std::size_t digits = at;
            offsets.push_back(Number(file, digits));
            Require(digits == at + 10, "xref entry digits");
        }
        Require(file.substr(at, 8) == "trailer\n", "trailer position");
        const std::string_view trailer = file.substr(at, startxref - at);
        std::size_t sizeAt = trailer.find("/Size ");
        Require(sizeAt != std::string_view::npos, "trailer size");
        sizeAt += 6;
        Require(Number(trailer, sizeAt) == size, "trailer size value");
        std::size_t rootAt = trailer.find("/Root ");
        Require(rootAt != std::string_view::npos, "trailer root");
        rootAt += 6;
        pdf.root = static_cast<int>(Number(trailer, rootAt));

        for (std::size_t i = 0; i < offsets.size(); ++i) {
            const std::string head = std::to_string(i + 1) + " 0 obj\n";
            Require(offsets[i] < xref && file.substr(offsets[i], head.size()) == head,
                    "offset of object " + std::to_string(i + 1));
            // An object ends where the next one begins, and the last one at the table, so objects
            // must lie in number order with nothing between them.
            const std::size_t end = i + 1 < offsets.size() ? offsets[i + 1] : xref;
            Require(end >= offsets[i] + head.size() + 8, "object " + std::to_string(i + 1) + " too short");
            Require(file.substr(end - 8, 8) == "\nendobj\n", "endobj of object " + std::to_string(i + 1));
            const std::string_view body = file.substr(offsets[i] + head.size(), end - 8 - offsets[i] - head.size());
            if (body.starts_with("<< /Length ")) {
                const std::string_view data = StreamData(body);
                const std::size_t dataStart = static_cast<std::size_t>(data.data() - body.data());
                // What follows the declared length must be exactly the end marker, so a length one
                // byte too small or too large fails.
                Require(body.substr(dataStart + data.size()) == "\nendstream",
                        "stream length of object " + std::to_string(i + 1));
            }
            pdf.objects[static_cast<int>(i + 1)] = std::string(body);
        }
        // Needs the complete map, since a reference may point to a later object.
        for (const auto& [number, body] : pdf.objects) {
            // For a stream only the text before the first ">>" is searched, as its data may
            // contain bytes that look like a reference.
            const std::string_view dictionary =
                body.starts_with("<< /Length ") ? std::string_view(body).substr(0, body.find(">>")) : body;
            for (int reference : References(dictionary))
                Require(pdf.objects.count(reference) == 1,
                        "object " + std::to_string(number) + " refers to missing " + std::to_string(reference));
        }

        // With a missing root at() throws, and the catch below reports it like a failed check.
        const std::string& catalog = pdf.objects.at(pdf.root);
        Require(catalog.starts_with("<< /Type /Catalog /Pages "), "catalog");
        const int tree = References(catalog).at(0);
        const std::string& pageTree = pdf.objects.at(tree);
        Require(pageTree.starts_with("<< /Type /Pages /Kids ["), "page tree");
        const std::vector<int> kids = References(Between(pageTree, "/Kids [", "]"));
        // The count must equal the direct kids, and each kid must itself be a page, so a nested
        // page tree fails.
        std::string count = "/Count " + std::to_string(kids.size()) + " >>";
        Require(pageTree.ends_with(count), "page count");
        Require(!kids.empty(), "no pages");
        for (int kid : kids) {
            PdfPageInfo page;
            page.object = kid;
            page.body = pdf.objects.at(kid);
            Require(page.body.starts_with("<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 612 792] "),
                    "page " + std::to_string(kid));
            const std::string_view fonts = Between(page.body, "/Font << ", ">>");
            std::set<std::string> fontNames;
            // The trailing space belongs to the pattern: the last entry needs one before ">>" or
            // it is not collected.
            static const std::regex fontEntry(R"(/F(\d+) (\d+) 0 R )");
            const std::string fontText(fonts);
            for (auto it = std::sregex_iterator(fontText.begin(), fontText.end(), fontEntry);
                 it != std::sregex_iterator(); ++it) {
                const std::string& font = pdf.objects.at(std::atoi((*it)[2].str().c_str()));
                Require(font.starts_with("<< /Type /Font /Subtype /Type3 "), "font of page " + std::to_string(kid));
                fontNames.insert("/F" + (*it)[1].str());
            }
            std::size_t contentsAt = page.body.find("/Contents ");
            Require(contentsAt != std::string::npos, "contents");
            contentsAt += 10;
            const int contents = static_cast<int>(Number(page.body, contentsAt));
            const std::string& stream = pdf.objects.at(contents);
            Require(stream.starts_with("<< /Length "), "contents stream");
            page.content = std::string(StreamData(stream));
            // Captures the name with its slash, as stored in fontNames: "/F2 12.5 Tf" looks up
            // "/F2".
            static const std::regex fontUse(R"((/F\d+) [0-9.]+ Tf)");
            for (auto it = std::sregex_iterator(page.content.begin(), page.content.end(), fontUse);
                 it != std::sregex_iterator(); ++it)
                Require(fontNames.count((*it)[1].str()) == 1, "font " + (*it)[1].str() + " not in resources");
            // Each page needs an /Annots array, even an empty one, because Between throws without
            // it.
            for (int annotation : References(Between(page.body, "/Annots [", "]"))) {
                const std::string& body = pdf.objects.at(annotation);
                Require(body.starts_with("<< /Type /Annot /Subtype /Link "), "annotation");
                // An action written once for many annotations is an object of its own.
                static const std::regex sharedAction(R"(/A (\d+) 0 R >>$)");
                std::smatch action;
                // A body that does not end in such a reference is accepted without a look at its
                // action.
                if (std::regex_search(body, action, sharedAction)) {
                    const auto found = pdf.objects.find(std::stoi(action[1].str()));
                    Require(found != pdf.objects.end() && found->second.starts_with("<< /S /URI /URI ("),
                            "annotation action");
                }
                page.annotations.push_back(body);
            }
            pdf.pages.push_back(std::move(page));
        }
    } catch (const std::exception& e) {
        // Whatever was read before the failure stays in pdf, so the other fields may be partly
        // filled when error is set.
        pdf.error = e.what();
    }
    return pdf;
}

}  // namespace wendle::testing
