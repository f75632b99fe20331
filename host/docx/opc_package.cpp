/*
 * Gathers parts and relationships, checks each one as it is added, and turns them into ZIP entries
 * in one final pass. CreatePart hands the caller a DeflatedEntry to fill directly, while the
 * content types and relationships are kept as records and become XML only in Write. Relationships
 * name their source and type by index into parts_ and types_, so both vectors only grow and keep
 * their order, and a part must exist before a relationship can start from it. Failures travel as
 * negative status codes, and a call that refuses a part or relationship adds nothing.
 */
#include "host/docx/opc_package.h"

#include <algorithm>
#include <memory>

#include "docx/word_runs.h"
#include "host/docx/deflated_entry.h"
#include "host/docx/zip_container.h"
#include "text/utf8.h"

namespace wendle {
namespace {

constexpr char XmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
constexpr char RelationshipsContentType[] =
    "application/vnd.openxmlformats-package.relationships+xml";
// Besides RFC 3986's unreserved and sub-delimiter characters this takes ':' and '@', which a path
// segment may also hold. '/' and '%' are absent because CheckPartName deals with them before
// asking here.
bool IsUnreservedOrSubDelim(char16_t ch) {
    if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9')) {
        return true;
    }
    return std::u16string_view(u"-._~!$&'()*+,;=:@").find(ch) != std::u16string_view::npos;
}

bool IsHexDigit(char16_t ch) {
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

// xsd:ID, which relationship ids must be: a letter or '_', then letters,
// digits, '.', '-' or '_'.
bool IsRelationshipId(std::u16string_view id) {
    // Without this test the loop would not run and an empty id would pass.
    if (id.empty()) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char16_t ch = id[i];
        const bool letter = (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || ch == u'_';
        const bool other = (ch >= u'0' && ch <= u'9') || ch == u'.' || ch == u'-';
        // At i == 0 only a letter or '_' gets through, so "link12" is accepted and "12link" fails
        // on its first character.
        if (!letter && (i == 0 || !other)) return false;
    }
    return true;
}

// "word/document.xml" -> "word/_rels/document.xml.rels"; "" -> "_rels/.rels".
std::string RelationshipsPartName(const std::string& source) {
    const std::size_t slash = source.rfind('/');
    // A name without a folder starts at 0, so "a.xml" gives "_rels/a.xml.rels".
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return source.substr(0, nameStart) + "_rels/" + source.substr(nameStart) + ".rels";
}

// Gathers XML and hands it to an entry in pieces.
class EntryText {
public:
    explicit EntryText(DeflatedEntry& entry) : entry_(entry) {}
    EntryText& operator+=(std::string_view text) {
        text_ += text;
        if (text_.size() >= PieceBytes) Hand();
        return *this;
    }
    // Must be called once at the end: text below PieceBytes is still waiting here, and the entry
    // itself has to be ended.
    std::int32_t Finish() {
        Hand();
        return status_ < 0 ? status_ : entry_.Finish();
    }

private:
    static constexpr std::size_t PieceBytes = 64 * 1024;
    void Hand() {
        // The first failure sticks: later text is discarded unwritten and Finish returns that
        // code, so the code appending XML need not check after each piece.
        if (status_ >= 0) status_ = entry_.Write(text_);
        text_.clear();
    }

    DeflatedEntry& entry_;
    std::string text_;
    std::int32_t status_ = 0;
};

}  // namespace

std::int32_t CheckPartName(std::u16string_view name) {
    // The size test comes first because front and back need a non-empty name; it also refuses a
    // lone "/".
    if (name.size() < 2 || name.front() != u'/' || name.back() == u'/') return OpcNonconformingUri;
    std::size_t segmentStart = 1;
    // Runs one step past the last character so that the final segment is checked like those that
    // end at a '/'. In "/a//b" the second '/' is found at i == 3, where segmentStart already is 3,
    // so the segment is empty and the name fails.
    for (std::size_t i = 1; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == u'/') {
            if (i == segmentStart || name[i - 1] == u'.') return OpcNonconformingUri;
            segmentStart = i + 1;
            continue;
        }
        if (name[i] == u'%') {
            // Both digits must lie inside the name: in "/a%2" i is 2 and the size 4, so i + 2
            // reaches the end and the name fails, while "/a%20" passes.
            if (i + 2 >= name.size() || !IsHexDigit(name[i + 1]) || !IsHexDigit(name[i + 2])) {
                return OpcNonconformingUri;
            }
            i += 2;
        } else if (!IsUnreservedOrSubDelim(name[i])) {
            return OpcNonconformingUri;
        }
    }
    return 0;
}

// Defined here, where DeflatedEntry is complete; the header only declares it, and destroying the
// parts' unique_ptrs needs the full type.
OpcPackage::OpcPackage() = default;
OpcPackage::~OpcPackage() = default;

std::int32_t OpcPackage::CreatePart(std::u16string_view name, std::u16string_view contentType,
                                    DeflatedEntry*& content) {
    if (const std::int32_t status = CheckPartName(name); status < 0) return status;
    std::string zipName = EncodeUtf8(name.substr(1));
    // Part names compare without regard to ASCII case.
    const auto sameName = [&zipName](const Part& part) {
        return std::equal(part.name.begin(), part.name.end(), zipName.begin(), zipName.end(),
                          [](char a, char b) {
                              const auto lower = [](char c) {
                                  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                              };
                              return lower(a) == lower(b);
                          });
    };
    if (std::any_of(parts_.begin(), parts_.end(), sameName)) return OpcDuplicatePart;
    auto entry = std::make_unique<DeflatedEntry>();
    if (!entry->Started()) return OutOfMemory;
    // The entry stays at its address when its unique_ptr moves, so the caller's pointer remains
    // valid as parts_ grows.
    content = entry.get();
    parts_.push_back({std::move(zipName), EscapeXmlText(contentType), std::move(entry)});
    return 0;
}

std::int32_t OpcPackage::CreateRelationship(std::u16string_view sourcePart,
                                            std::u16string_view id, std::u16string_view type,
                                            std::u16string_view target, bool external) {
    int source = PackageSource;
    if (!sourcePart.empty()) {
        const std::string name = EncodeUtf8(sourcePart.substr(1));
        // The source must be spelled exactly as it was given to CreatePart, case included.
        const auto part = std::find_if(parts_.begin(), parts_.end(),
                                       [&name](const Part& p) { return p.name == name; });
        if (part == parts_.end()) return OpcNoSuchPart;
        source = static_cast<int>(part - parts_.begin());
    }
    if (!IsRelationshipId(id)) return OpcInvalidRelationshipId;
    if (type.empty()) return OpcInvalidRelationshipType;
    std::string utf8Id = EncodeUtf8(id);
    const std::uint64_t idHash = IdHash(source, utf8Id);
    // Different ids can share a hash, so a match counts only when source and id are equal too.
    const auto sameId = [&](std::uint32_t known) {
        return relationships_[known].source == source && relationships_[known].id == utf8Id;
    };
    if (relationshipIds_.Find(idHash, sameId) != HashIndex::None) return OpcDuplicateRelationship;
    std::string escapedType = EscapeXmlText(type);
    auto knownType = std::find(types_.begin(), types_.end(), escapedType);
    // insert returns an iterator to the new element, which stays usable even if the vector had to
    // reallocate.
    if (knownType == types_.end()) knownType = types_.insert(types_.end(), std::move(escapedType));
    relationships_.push_back({source, std::move(utf8Id), static_cast<std::size_t>(knownType - types_.begin()),
                              EscapeXmlText(target), external});
    // Comes after push_back, so that the number handed to the index already refers to a stored
    // relationship and the callback can compute its hash.
    relationshipIds_.Add(idHash, static_cast<std::uint32_t>(relationships_.size() - 1), [this](std::uint32_t known) {
        return IdHash(relationships_[known].source, relationships_[known].id);
    });
    return 0;
}

// The hash of an id, in a family of its own for each source.
std::uint64_t OpcPackage::IdHash(int source, std::string_view id) {
    // The cast turns PackageSource (-1) into 0xFFFFFFFF, while part 0 leaves HashBasis unchanged.
    // The same id may therefore be used once under each source.
    return HashUnits(id, HashBasis ^ static_cast<std::uint32_t>(source));
}

bool OpcPackage::HasRelationships(int source) const {
    return std::any_of(relationships_.begin(), relationships_.end(),
                       [source](const Relationship& r) { return r.source == source; });
}

std::int32_t OpcPackage::WriteRelationshipsXml(int source, DeflatedEntry& entry) const {
    EntryText xml(entry);
    xml += XmlDeclaration;
    xml += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const Relationship& relationship : relationships_) {
        if (relationship.source != source) continue;
        xml += "<Relationship Id=\"";
        // Ids go out as they are, since IsRelationshipId admits no character that XML would need
        // escaped; type and target were escaped in CreateRelationship.
        xml += relationship.id;
        xml += "\" Type=\"";
        xml += types_[relationship.type];
        xml += "\" Target=\"";
        xml += relationship.target;
        xml += "\"";
        if (relationship.external) xml += " TargetMode=\"External\"";
        xml += "/>";
    }
    xml += "</Relationships>";
    return xml.Finish();
}

std::string OpcPackage::ContentTypesXml() const {
    std::string xml = XmlDeclaration;
    xml += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"";
    xml += RelationshipsContentType;
    xml += "\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    // Each part gets an Override of its own, so its type does not depend on the extension; the
    // relationship parts are covered by the "rels" default.
    for (const Part& part : parts_) {
        xml += "<Override PartName=\"/" + part.name + "\" ContentType=\"" + part.contentType + "\"/>";
    }
    xml += "</Types>";
    return xml;
}

std::int32_t OpcPackage::Write(std::string& bytes) {
    // Entries in this order: content types, package relationships, each part,
    // then the relationships of each part.
    std::vector<std::unique_ptr<DeflatedEntry>> generated;
    std::vector<ZipContainerEntry> entries;
    const auto add = [&](std::string name) -> DeflatedEntry* {
        generated.push_back(std::make_unique<DeflatedEntry>());
        if (!generated.back()->Started()) return nullptr;
        entries.push_back({std::move(name), generated.back().get()});
        return generated.back().get();
    };

    DeflatedEntry* contentTypes = add("[Content_Types].xml");
    if (contentTypes == nullptr) return OutOfMemory;
    const std::string typesXml = ContentTypesXml();
    if (const std::int32_t status = contentTypes->Write(typesXml); status < 0) return status;
    if (const std::int32_t status = contentTypes->Finish(); status < 0) return status;
    if (HasRelationships(PackageSource)) {
        DeflatedEntry* entry = add(RelationshipsPartName({}));
        if (entry == nullptr) return OutOfMemory;
        if (const std::int32_t status = WriteRelationshipsXml(PackageSource, *entry); status < 0) return status;
    }
    for (const Part& part : parts_) {
        // Ends the caller's content, so everything must have been written to the part before Write
        // is called.
        if (const std::int32_t status = part.content->Finish(); status < 0) return status;
        entries.push_back({part.name, part.content.get()});
    }
    // A second loop, so that all parts precede their relationships: "word/document.xml" and
    // "word/styles.xml" both come before "word/_rels/document.xml.rels". Parts without
    // relationships get no such entry.
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const int source = static_cast<int>(i);
        if (!HasRelationships(source)) continue;
        DeflatedEntry* entry = add(RelationshipsPartName(parts_[i].name));
        if (entry == nullptr) return OutOfMemory;
        if (const std::int32_t status = WriteRelationshipsXml(source, *entry); status < 0) return status;
    }
    // Only this call touches bytes; every earlier return leaves it as the caller passed it.
    return WriteZipContainer(entries, bytes);
}

}  // namespace wendle
