// A package of the Open Packaging Conventions built in memory and written as
// a ZIP container (deflate) with [Content_Types].xml and one relationship
// part per source. A part's content is deflated as it is written. Stands in for the system's packaging API; its calls
// return that API's HRESULTs so that callers raise the same messages.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/hash_index.h"

namespace wendle {

class DeflatedEntry;

// The packaging API's failure codes that this writer reports.
inline constexpr std::int32_t OpcNonconformingUri = static_cast<std::int32_t>(0x80510001u);
inline constexpr std::int32_t OpcDuplicatePart = static_cast<std::int32_t>(0x8051000Bu);
inline constexpr std::int32_t OpcInvalidRelationshipId = static_cast<std::int32_t>(0x80510010u);
inline constexpr std::int32_t OpcInvalidRelationshipType = static_cast<std::int32_t>(0x80510011u);
inline constexpr std::int32_t OpcDuplicateRelationship = static_cast<std::int32_t>(0x80510013u);
inline constexpr std::int32_t OpcNoSuchPart = static_cast<std::int32_t>(0x80510018u);
inline constexpr std::int32_t OutOfMemory = static_cast<std::int32_t>(0x8007000Eu);
inline constexpr std::int32_t Failure = static_cast<std::int32_t>(0x80004005u);

// 0 when name is a part name the conventions allow ("/word/document.xml"):
// it starts with '/', has no empty segment, no segment ending in '.', and
// only URI path characters or complete percent escapes of other characters.
std::int32_t CheckPartName(std::u16string_view name);

class OpcPackage {
public:
    OpcPackage();
    ~OpcPackage();
    OpcPackage(const OpcPackage&) = delete;
    OpcPackage& operator=(const OpcPackage&) = delete;

    // An empty part; its content is written into content, which lives as
    // long as the package and takes no more bytes once Write has run.
    std::int32_t CreatePart(std::u16string_view name, std::u16string_view contentType,
                            DeflatedEntry*& content);
    // sourcePart empty: a relationship of the package itself. The target is
    // written as given; the caller has checked it.
    std::int32_t CreateRelationship(std::u16string_view sourcePart, std::u16string_view id,
                                    std::u16string_view type, std::u16string_view target,
                                    bool external);
    // The ZIP container's bytes; ends the parts' content.
    std::int32_t Write(std::string& bytes);

private:
    struct Part {
        std::string name;  // UTF-8, without the leading '/'
        std::string contentType;
        std::unique_ptr<DeflatedEntry> content;
    };
    // A package has few sources and types but may have a relationship for
    // each of hundreds of thousands of links.
    static constexpr int PackageSource = -1;
    struct Relationship {
        int source = PackageSource;  // index in parts_
        std::string id;
        std::size_t type = 0;        // index in types_
        std::string target;
        bool external = false;
    };

    bool HasRelationships(int source) const;
    std::int32_t WriteRelationshipsXml(int source, DeflatedEntry& entry) const;
    std::string ContentTypesXml() const;

    std::vector<Part> parts_;
    std::vector<std::string> types_;
    std::deque<Relationship> relationships_;
    // relationships_ by source and id, so that a new id is checked in about
    // one probe however many links the package has.
    HashIndex relationshipIds_;

    static std::uint64_t IdHash(int source, std::string_view id);
};

}  // namespace wendle
