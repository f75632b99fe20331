// A package of the Open Packaging Conventions built in memory and written as
// a ZIP container (deflate) with [Content_Types].xml and one relationship
// part per source. Stands in for the system's packaging API; its calls
// return that API's HRESULTs so that callers raise the same messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wendle {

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
    std::int32_t CreatePart(std::u16string_view name, std::u16string_view contentType,
                            std::string bytes);
    // sourcePart empty: a relationship of the package itself. The target is
    // written as given; the caller has checked it.
    std::int32_t CreateRelationship(std::u16string_view sourcePart, std::u16string_view id,
                                    std::u16string_view type, std::u16string_view target,
                                    bool external);
    // The ZIP container's bytes.
    std::int32_t Write(std::string& bytes) const;

private:
    struct Part {
        std::string name;  // UTF-8, without the leading '/'
        std::string contentType;
        std::string bytes;
    };
    struct Relationship {
        std::string source;  // part name as in Part::name; empty for the package
        std::string id;
        std::string type;
        std::string target;
        bool external = false;
    };

    std::string RelationshipsXml(const std::string& source) const;
    std::string ContentTypesXml() const;

    std::vector<Part> parts_;
    std::vector<Relationship> relationships_;
};

}  // namespace wendle
