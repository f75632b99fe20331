// Arbitrary Markdown through the three Word XML writers: each part must be
// well-formed XML, and every reference the body makes must be defined: each
// r:id by a hyperlink relationship, each w:anchor by a bookmark, each numId
// by the numbering part, each heading style by the styles part.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "docx/word_package.h"
#include "markdown/markdown_parser.h"
#include "tests/fuzz/support/fuzz_text.h"
#include "text/utf8.h"

namespace {

constexpr std::size_t kMaxInput = 8192;

[[noreturn]] void Fail(const char* part, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", part, what.c_str());
    std::abort();
}

bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// One element as the checker saw it.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;  // values with references resolved
};

// A small well-formedness check of the subset the writers produce: a
// declaration, elements with double-quoted attributes, character data and
// references; no comments, processing instructions or CDATA after the
// declaration. Calls visit for every start tag.
class XmlChecker {
public:
    XmlChecker(const char* part, std::string_view xml) : part_(part), xml_(xml) {}

    template <typename Visit>
    void Check(Visit visit) {
        CheckCharacters();
        const std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        if (xml_.substr(0, declaration.size()) != declaration) Fail(part_, "no XML declaration");
        at_ = declaration.size();
        std::vector<std::string> open;
        bool rootSeen = false;
        while (at_ < xml_.size()) {
            if (xml_[at_] != '<') {
                const std::size_t end = xml_.find('<', at_);
                const std::string_view text = xml_.substr(at_, end - at_);
                if (open.empty() && text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
                    Fail(part_, "text outside the root element");
                }
                if (text.find("]]>") != std::string_view::npos) Fail(part_, "]]> in text");
                Resolve(text);
                at_ = end == std::string_view::npos ? xml_.size() : end;
                continue;
            }
            if (xml_.substr(at_, 2) == "</") {
                at_ += 2;
                const std::string name = Name();
                if (open.empty() || open.back() != name) Fail(part_, "mismatched end tag " + name);
                open.pop_back();
                Expect('>');
                continue;
            }
            ++at_;
            if (open.empty() && rootSeen) Fail(part_, "a second root element");
            rootSeen = true;
            Element element{Name(), {}};
            while (true) {
                const bool spaced = SkipSpace();
                if (Peek() == '/' || Peek() == '>') break;
                if (!spaced) Fail(part_, "no space before an attribute");
                const std::string attribute = Name();
                Expect('=');
                Expect('"');
                const std::size_t end = xml_.find('"', at_);
                if (end == std::string_view::npos) Fail(part_, "unterminated attribute value");
                const std::string_view raw = xml_.substr(at_, end - at_);
                if (raw.find('<') != std::string_view::npos) Fail(part_, "< in an attribute value");
                if (!element.attributes.emplace(attribute, Resolve(raw)).second) {
                    Fail(part_, "attribute " + attribute + " given twice");
                }
                at_ = end + 1;
            }
            visit(element);
            if (Peek() == '/') {
                ++at_;
                Expect('>');
            } else {
                Expect('>');
                open.push_back(element.name);
            }
        }
        if (!rootSeen || !open.empty()) Fail(part_, "unclosed or missing root element");
    }

private:
    // Strict UTF-8 and only characters XML allows.
    void CheckCharacters() const {
        const auto* bytes = reinterpret_cast<const unsigned char*>(xml_.data());
        for (std::size_t i = 0; i < xml_.size();) {
            const unsigned char lead = bytes[i];
            std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
            if (length == 0 || lead > 0xF4 || i + length > xml_.size()) Fail(part_, "invalid UTF-8");
            char32_t c = length == 1 ? lead : lead & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k) {
                if ((bytes[i + k] & 0xC0) != 0x80) Fail(part_, "invalid UTF-8");
                c = (c << 6) | (bytes[i + k] & 0x3Fu);
            }
            const char32_t minimum = length == 1 ? 0 : length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            if (c < minimum || (c >= 0xD800 && c <= 0xDFFF) || !IsXmlChar(c)) {
                Fail(part_, "a character XML cannot hold: " + std::to_string(c));
            }
            i += length;
        }
    }

    char Peek() const { return at_ < xml_.size() ? xml_[at_] : '\0'; }

    void Expect(char ch) {
        if (Peek() != ch) Fail(part_, std::string("expected ") + ch + " at " + std::to_string(at_));
        ++at_;
    }

    bool SkipSpace() {
        const std::size_t start = at_;
        while (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r') ++at_;
        return at_ != start;
    }

    static bool IsNameStart(char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_' || ch == ':';
    }

    std::string Name() {
        const std::size_t start = at_;
        if (!IsNameStart(Peek())) Fail(part_, "bad name at " + std::to_string(at_));
        while (IsNameStart(Peek()) || (Peek() >= '0' && Peek() <= '9') || Peek() == '-' || Peek() == '.') {
            ++at_;
        }
        return std::string(xml_.substr(start, at_ - start));
    }

    // Text with every reference replaced; raises on a bad one.
    std::string Resolve(std::string_view text) const {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '&') {
                out += text[i];
                continue;
            }
            const std::size_t end = text.find(';', i);
            if (end == std::string_view::npos) Fail(part_, "unterminated reference");
            const std::string_view name = text.substr(i + 1, end - i - 1);
            static const std::map<std::string_view, char> entities{
                {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
            if (const auto entity = entities.find(name); entity != entities.end()) {
                out += entity->second;
            } else if (name.size() > 1 && name[0] == '#') {
                const bool hex = name[1] == 'x';
                const std::string_view digits = name.substr(hex ? 2 : 1);
                if (digits.empty() || digits.size() > 8) Fail(part_, "bad character reference");
                char32_t value = 0;
                for (const char d : digits) {
                    const int v = d >= '0' && d <= '9' ? d - '0'
                                  : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                                  : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                                : -1;
                    if (v < 0) Fail(part_, "bad character reference");
                    value = value * (hex ? 16 : 10) + static_cast<char32_t>(v);
                }
                if (!IsXmlChar(value)) Fail(part_, "reference to a character XML cannot hold");
                out += '?';  // the character itself does not matter here
            } else {
                Fail(part_, "unknown entity " + std::string(name));
            }
            i = end;
        }
        return out;
    }

    const char* part_;
    std::string_view xml_;
    std::size_t at_ = 0;
};

std::string Attribute(const Element& element, const char* name) {
    const auto found = element.attributes.find(name);
    return found == element.attributes.end() ? std::string() : found->second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    const wendle::WordPackageContent content =
        wendle::BuildWordPackageContent(wendle::ParseMarkdown(wendle::fuzzing::FuzzText(data, size)));

    std::set<std::string> relationshipIds;
    for (const wendle::WordRelationship& relationship : content.relationships) {
        if (relationship.external) {
            relationshipIds.insert(wendle::EncodeUtf8(relationship.id));
        }
    }

    std::set<std::string> rIds, anchors, bookmarkNames, numIds, styles, bookmarkStarts, bookmarkEnds;
    XmlChecker("document.xml", content.parts[0].bytes).Check([&](const Element& element) {
        if (const std::string id = Attribute(element, "r:id"); !id.empty()) rIds.insert(id);
        if (const std::string anchor = Attribute(element, "w:anchor"); !anchor.empty()) anchors.insert(anchor);
        if (element.name == "w:bookmarkStart") {
            bookmarkNames.insert(Attribute(element, "w:name"));
            if (!bookmarkStarts.insert(Attribute(element, "w:id")).second) Fail("document.xml", "bookmark id twice");
        }
        if (element.name == "w:bookmarkEnd") bookmarkEnds.insert(Attribute(element, "w:id"));
        if (element.name == "w:numId") numIds.insert(Attribute(element, "w:val"));
        if (element.name == "w:pStyle") styles.insert(Attribute(element, "w:val"));
    });
    std::set<std::string> definedStyles;
    XmlChecker("styles.xml", content.parts[1].bytes).Check([&](const Element& element) {
        if (element.name == "w:style") definedStyles.insert(Attribute(element, "w:styleId"));
    });
    std::set<std::string> definedNumIds;
    XmlChecker("numbering.xml", content.parts[2].bytes).Check([&](const Element& element) {
        if (element.name == "w:num") definedNumIds.insert(Attribute(element, "w:numId"));
    });

    for (const std::string& id : rIds) {
        if (relationshipIds.count(id) == 0) Fail("document.xml", "r:id " + id + " has no relationship");
    }
    if (rIds.size() != relationshipIds.size()) Fail("document.xml", "a relationship no run uses");
    for (const std::string& anchor : anchors) {
        if (bookmarkNames.count(anchor) == 0) Fail("document.xml", "w:anchor " + anchor + " has no bookmark");
    }
    if (bookmarkStarts != bookmarkEnds) Fail("document.xml", "bookmark starts and ends differ");
    for (const std::string& id : numIds) {
        if (definedNumIds.count(id) == 0) Fail("document.xml", "numId " + id + " is not defined");
    }
    for (const std::string& style : styles) {
        if (definedStyles.count(style) == 0) Fail("document.xml", "style " + style + " is not defined");
    }
    return 0;
}
