#include "host/docx/opc_package.h"

#include <zip.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "docx/word_runs.h"
#include "text/utf8.h"

namespace wendle {
namespace {

constexpr char XmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
constexpr char RelationshipsContentType[] =
    "application/vnd.openxmlformats-package.relationships+xml";
// Entries carry a fixed time so that the same document gives the same bytes.
constexpr std::time_t EntryTime = 315532800 + 86400;  // 1980-01-02

struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipSourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipDiscard>;
using ZipSource = std::unique_ptr<zip_source_t, ZipSourceFree>;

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
    if (id.empty()) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char16_t ch = id[i];
        const bool letter = (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || ch == u'_';
        const bool other = (ch >= u'0' && ch <= u'9') || ch == u'.' || ch == u'-';
        if (!letter && (i == 0 || !other)) return false;
    }
    return true;
}

// "word/document.xml" -> "word/_rels/document.xml.rels"; "" -> "_rels/.rels".
std::string RelationshipsPartName(const std::string& source) {
    const std::size_t slash = source.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return source.substr(0, nameStart) + "_rels/" + source.substr(nameStart) + ".rels";
}

bool AddEntry(zip_t* archive, const std::string& name, const std::string& bytes) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (source == nullptr) return false;
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    // Level 1: the body of a large document deflates about three times faster
    // than at the default level, for files about a fifth larger.
    return zip_set_file_compression(archive, entry, ZIP_CM_DEFLATE, 1) == 0 &&
           zip_file_set_mtime(archive, entry, EntryTime, 0) == 0;
}

bool ReadAll(zip_source_t* source, std::string& bytes) {
    if (zip_source_open(source) != 0) return false;
    bool ok = zip_source_seek(source, 0, SEEK_END) == 0;
    const zip_int64_t size = ok ? zip_source_tell(source) : -1;
    ok = ok && size >= 0 && zip_source_seek(source, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size));
        ok = zip_source_read(source, bytes.data(), bytes.size()) == size;
    }
    zip_source_close(source);
    return ok;
}

}  // namespace

std::int32_t CheckPartName(std::u16string_view name) {
    if (name.size() < 2 || name.front() != u'/' || name.back() == u'/') return OpcNonconformingUri;
    std::size_t segmentStart = 1;
    for (std::size_t i = 1; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == u'/') {
            if (i == segmentStart || name[i - 1] == u'.') return OpcNonconformingUri;
            segmentStart = i + 1;
            continue;
        }
        if (name[i] == u'%') {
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

std::int32_t OpcPackage::CreatePart(std::u16string_view name, std::u16string_view contentType,
                                    std::string bytes) {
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
    parts_.push_back({std::move(zipName), EscapeXmlText(contentType), std::move(bytes)});
    return 0;
}

std::int32_t OpcPackage::CreateRelationship(std::u16string_view sourcePart,
                                            std::u16string_view id, std::u16string_view type,
                                            std::u16string_view target, bool external) {
    std::string source;
    if (!sourcePart.empty()) {
        source = EncodeUtf8(sourcePart.substr(1));
        const bool known = std::any_of(parts_.begin(), parts_.end(),
                                       [&source](const Part& part) { return part.name == source; });
        if (!known) return OpcNoSuchPart;
    }
    if (!IsRelationshipId(id)) return OpcInvalidRelationshipId;
    if (type.empty()) return OpcInvalidRelationshipType;
    std::string utf8Id = EncodeUtf8(id);
    const bool taken =
        std::any_of(relationships_.begin(), relationships_.end(), [&](const Relationship& r) {
            return r.source == source && r.id == utf8Id;
        });
    if (taken) return OpcDuplicateRelationship;
    relationships_.push_back(
        {std::move(source), std::move(utf8Id), EscapeXmlText(type), EscapeXmlText(target), external});
    return 0;
}

std::string OpcPackage::RelationshipsXml(const std::string& source) const {
    std::string xml = XmlDeclaration;
    xml += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const Relationship& relationship : relationships_) {
        if (relationship.source != source) continue;
        xml += "<Relationship Id=\"" + relationship.id + "\" Type=\"" + relationship.type +
               "\" Target=\"" + relationship.target + "\"";
        if (relationship.external) xml += " TargetMode=\"External\"";
        xml += "/>";
    }
    xml += "</Relationships>";
    return xml;
}

std::string OpcPackage::ContentTypesXml() const {
    std::string xml = XmlDeclaration;
    xml += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"";
    xml += RelationshipsContentType;
    xml += "\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    for (const Part& part : parts_) {
        xml += "<Override PartName=\"/" + part.name + "\" ContentType=\"" + part.contentType + "\"/>";
    }
    xml += "</Types>";
    return xml;
}

std::int32_t OpcPackage::Write(std::string& bytes) const {
    // Entries in this order: content types, package relationships, each part
    // followed by its relationships.
    std::vector<std::pair<std::string, std::string>> entries;
    entries.emplace_back("[Content_Types].xml", ContentTypesXml());
    const auto hasRelationships = [this](const std::string& source) {
        return std::any_of(relationships_.begin(), relationships_.end(),
                           [&source](const Relationship& r) { return r.source == source; });
    };
    if (hasRelationships({})) entries.emplace_back(RelationshipsPartName({}), RelationshipsXml({}));
    std::vector<std::pair<std::string, std::string>> partRelationships;
    for (const Part& part : parts_) {
        if (hasRelationships(part.name)) {
            partRelationships.emplace_back(RelationshipsPartName(part.name),
                                           RelationshipsXml(part.name));
        }
    }

    zip_error_t error;
    zip_error_init(&error);
    ZipSource buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_error_fini(&error);
    if (!buffer) return OutOfMemory;
    zip_error_init(&error);
    ZipArchive archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
    zip_error_fini(&error);
    if (!archive) return Failure;
    // The archive now holds one reference to the buffer; keep ours to read
    // the result after closing.
    zip_source_keep(buffer.get());

    bool ok = true;
    for (const auto& [name, xml] : entries) ok = ok && AddEntry(archive.get(), name, xml);
    for (const Part& part : parts_) ok = ok && AddEntry(archive.get(), part.name, part.bytes);
    for (const auto& [name, xml] : partRelationships) ok = ok && AddEntry(archive.get(), name, xml);
    if (!ok) return Failure;
    if (zip_close(archive.get()) != 0) return Failure;
    archive.release();  // zip_close freed it
    return ReadAll(buffer.get(), bytes) ? 0 : Failure;
}

}  // namespace wendle
