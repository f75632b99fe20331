/*
 * Loads every ZIP entry into memory with libzip, then builds the view from those bytes by plain
 * text search, without an XML parser. Part names and content types come from the Override elements
 * of [Content_Types].xml, relationships from the entries ending in .rels. The helpers find an
 * element's text, pull attributes out of it and undo the five named XML entities. Problems are
 * reported as test failures and the view gathered so far is returned, so the result here is never
 * nullopt.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <memory>

#include "tests/docx/package_reader.h"

namespace wendle::testing {
namespace {

// Deleter for the archive handle. zip_discard closes without writing anything back, so reading
// cannot alter the package under test.
struct ZipClose {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// Works in one pass and does not look at its own output again, so "&amp;lt;" becomes "&lt;" and
// not "<". Numeric references stay as they are.
std::string Unescape(const std::string& text) {
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool replaced = false;
        for (const auto& [entity, ch] : entities) {
            const std::string_view name(entity);
            if (text.compare(i, name.size(), name) == 0) {
                out += ch;
                // The loop's own ++i takes the last character: for "&lt;" at 0, i becomes 3 here
                // and 4 on the next turn.
                i += name.size() - 1;
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[i];
    }
    return out;
}

// The attribute's unescaped value in one element's text, or "".
std::string Attribute(const std::string& element, const std::string& name) {
    // The leading space and the trailing =" make the match exact: "Target" does not hit
    // "TargetMode", nor "Type" the end of "ContentType".
    const std::string key = " " + name + "=\"";
    const std::size_t at = element.find(key);
    if (at == std::string::npos) return {};
    const std::size_t start = at + key.size();
    return Unescape(element.substr(start, element.find('"', start) - start));
}

// Every "<tag ...>" element's text in xml.
std::vector<std::string> Elements(const std::string& xml, const std::string& tag) {
    std::vector<std::string> found;
    // The space keeps "<Relationship " from matching the enclosing "<Relationships" element.
    const std::string open = "<" + tag + " ";
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        found.push_back(xml.substr(at, xml.find('>', at) - at + 1));
    }
    return found;
}

// "word/_rels/document.xml.rels" -> "/word/document.xml"; "_rels/.rels" -> "".
std::string RelationshipSource(const std::string& entry) {
    const std::size_t rels = entry.rfind("_rels/");
    // Skips "_rels/" (6) and drops ".rels" (5). For "word/_rels/document.xml.rels", rels is 5 and
    // 28 - 5 - 6 - 5 = 12 characters remain, "document.xml". The entry name must contain "_rels/".
    const std::string name = entry.substr(rels + 6, entry.size() - rels - 6 - 5);
    return name.empty() ? std::string() : "/" + entry.substr(0, rels) + name;
}

}  // namespace

std::optional<PackageView> ReadPackage(const std::string& path) {
    PackageView view;
    int error = 0;
    std::unique_ptr<zip_t, ZipClose> archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        ADD_FAILURE() << "cannot open " << path << " as ZIP: " << error;
        return view;
    }
    std::map<std::string, std::string> entries;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_index(archive.get(), index, 0, &stat);
        EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE) << stat.name;
        // Sized from the uncompressed length, so one zip_fread has to fill it exactly; a short
        // read or an error (-1) fails the test.
        std::string bytes(static_cast<std::size_t>(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive.get(), index, 0);
        EXPECT_EQ(zip_fread(file, bytes.data(), bytes.size()), static_cast<zip_int64_t>(bytes.size()));
        zip_fclose(file);
        entries[stat.name] = std::move(bytes);
    }
    const auto types = entries.find("[Content_Types].xml");
    if (types == entries.end()) {
        ADD_FAILURE() << "no [Content_Types].xml";
        return view;
    }
    for (const std::string& override : Elements(types->second, "Override")) {
        const std::string name = Attribute(override, "PartName");
        // Part names start with a slash and ZIP entry names do not.
        const auto entry = entries.find(name.substr(1));
        EXPECT_NE(entry, entries.end()) << "content type for a missing part " << name;
        if (entry != entries.end()) view.parts[name] = {Attribute(override, "ContentType"), entry->second};
    }
    for (const auto& [name, bytes] : entries) {
        // The length test comes first because size() - 5 would wrap around for a shorter name.
        if (name.size() < 5 || name.substr(name.size() - 5) != ".rels") continue;
        for (const std::string& element : Elements(bytes, "Relationship")) {
            view.relationships.push_back({RelationshipSource(name), Attribute(element, "Id"),
                                          Attribute(element, "Type"), Attribute(element, "Target"),
                                          Attribute(element, "TargetMode") == "External"});
        }
    }
    // Gives the order the header promises, whatever the order in the file. Ids compare as text, so
    // "rId10" comes before "rId2".
    std::sort(view.relationships.begin(), view.relationships.end(),
              [](const PackageRelationship& a, const PackageRelationship& b) {
                  return std::tie(a.source, a.id) < std::tie(b.source, b.id);
              });
    return view;
}

}  // namespace wendle::testing
