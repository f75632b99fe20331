// Reads an exported package back with the host's own means: the packaging
// API on Windows, libzip and the package's XML elsewhere.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wendle::testing {

struct PackagePart {
    std::string contentType;
    std::string bytes;
};

struct PackageRelationship {
    std::string source;  // part name ("/word/document.xml"), empty for the package
    std::string id;
    std::string type;
    std::string target;
    bool external = false;

    friend bool operator==(const PackageRelationship&, const PackageRelationship&) = default;
};

struct PackageView {
    std::map<std::string, PackagePart> parts;  // by part name
    std::vector<PackageRelationship> relationships;  // sorted by source, then id
};

// UTF-8 path. Fails the current test (and returns what it has) on errors;
// empty when this system cannot read packages at all (Wine 8).
std::optional<PackageView> ReadPackage(const std::string& path);

}  // namespace wendle::testing
