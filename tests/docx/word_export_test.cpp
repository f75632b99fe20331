// The exported package read back on each host: parts, content types,
// relationships, and what a failed export leaves on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "docx/document_xml.h"
#include "docx/styles_xml.h"
#include "docx/word_export.h"
#include "markdown/markdown_parser.h"
#include "tests/docx/blocks.h"
#include "tests/docx/package_reader.h"
#include "tests/docx/zip_directory.h"
#include "tests/support/test_files.h"
#include "text/utf8.h"

#ifdef _WIN32
#include <windows.h>

#include "docx/word_package_win32.h"
#include "text/unique_handle_win32.h"
#include "text/wide_text_win32.h"
#else
#include "host/docx/word_package_host.h"
#endif

namespace wendle {
namespace {

using namespace testing;

constexpr char Relationships[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string Type(const char* word) { return std::string(Relationships) + word; }

// Runs the export and returns the error message, or "" on success.
std::string ExportError(const std::string& path, const Document& blocks) {
    try {
        ExportWordDocument(Utf16Path(path), blocks);
        return {};
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

class WordExport : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef _WIN32
        // The shell has COM initialised by the time it exports.
        ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
#endif
    }
    void TearDown() override {
#ifdef _WIN32
        CoUninitialize();
#endif
    }

    // Only the folder itself: no temporary file may stay behind.
    void ExpectOnly(const std::vector<std::string>& names) {
        std::vector<std::string> found = ListFolder(folder);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, names);
    }

    std::string folder = FreshFolder(std::string("docx-") +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// The ZIP entries of the three parts hold exactly the bytes the writers built.
void ExpectPartEntries(const std::string& path, const Document& blocks) {
    const auto entries = ReadZipDirectory(ReadBytes(path));
    std::vector<std::string> names;
    for (const auto& [name, entry] : entries) names.push_back(name);
    const std::vector<std::string> expectedNames{"[Content_Types].xml", "_rels/.rels",
                                                 "word/_rels/document.xml.rels", "word/document.xml",
                                                 "word/numbering.xml", "word/styles.xml"};
    EXPECT_EQ(names, expectedNames);
    WordExportState state;
    const std::string document = BuildDocumentXml(blocks, state);
    const std::pair<std::string, std::string> parts[] = {
        {"word/document.xml", document},
        {"word/styles.xml", BuildStylesXml()},
        {"word/numbering.xml", BuildNumberingXml(state.listStarts)},
    };
    for (const auto& [name, bytes] : parts) {
        const auto entry = entries.find(name);
        if (entry == entries.end()) continue;
        EXPECT_EQ(entry->second.method, 8) << name << " is not deflated";
        EXPECT_EQ(entry->second.size, bytes.size()) << name;
        EXPECT_EQ(entry->second.crc32, Crc32(bytes)) << name;
    }
}

constexpr char NoPackageReader[] = "this system cannot read packages back (Wine 8)";

TEST_F(WordExport, EmptyDocumentHasThreePartsAndThreeRelationships) {
    const std::string path = folder + "/empty.docx";
    ASSERT_EQ(ExportError(path, {}), "");
    ExpectOnly({"empty.docx"});
    ExpectPartEntries(path, {});

    const auto package = ReadPackage(path);
    if (!package) GTEST_SKIP() << NoPackageReader;
    const std::map<std::string, std::string> types{
        {"/word/document.xml",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"},
        {"/word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"},
        {"/word/numbering.xml",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"},
    };
    std::map<std::string, std::string> found;
    for (const auto& [name, part] : package->parts) found[name] = part.contentType;
    EXPECT_EQ(found, types);
    const std::vector<PackageRelationship> expected{
        {"", "officeDocument", Type("officeDocument"), "word/document.xml", false},
        {"/word/document.xml", "numbering", Type("numbering"), "numbering.xml", false},
        {"/word/document.xml", "styles", Type("styles"), "styles.xml", false},
    };
    EXPECT_EQ(package->relationships, expected);
}

TEST_F(WordExport, OneHyperlinkRelationshipPerTarget) {
    const std::string path = folder + "/links.docx";
    // b is used first (link1), a second (link2); a rejected address and a
    // relative file get no relationship.
    const Document blocks{
        Paragraph({Span(u"b", 0, u"https://b.example/"), Span(u" "),
                   Span(u"a", 0, u"https://a.example/?x=1&y='2'"), Span(u" "),
                   Span(u"b again", Bold, u"https://b.example/")}),
        Paragraph({Span(u"mail", 0, u"mailto:me@example.com"), Span(u"bad", 0, u"https://a.example/%zz"),
                   Span(u"file", 0, u"notes.md")}),
    };
    ASSERT_EQ(ExportError(path, blocks), "");
    ExpectPartEntries(path, blocks);

    const auto package = ReadPackage(path);
    if (!package) GTEST_SKIP() << NoPackageReader;
    std::vector<PackageRelationship> links;
    for (const PackageRelationship& r : package->relationships) {
        if (r.type == Type("hyperlink")) links.push_back(r);
    }
    const std::vector<PackageRelationship> expected{
        {"/word/document.xml", "link1", Type("hyperlink"), "https://b.example/", true},
        {"/word/document.xml", "link2", Type("hyperlink"), "https://a.example/?x=1&y='2'", true},
        {"/word/document.xml", "link3", Type("hyperlink"), "mailto:me@example.com", true},
    };
    EXPECT_EQ(links, expected);
    EXPECT_EQ(package->relationships.size(), 6u);
}

// Parsed as it is written, the Markdown makes the package that its whole
// model makes, part for part: links to a heading further on included, which
// the first reading finds. Then once more with the corpus after it.
TEST_F(WordExport, MarkdownStreamedMakesTheSamePackage) {
    const std::u16string markdown =
        DecodeUtf8("[on](#later) [web](https://example.com/) [twice](#later)\n\n1. one\n2. two\n\n# Later\n\n"
                   "# Later\n\n| a | b |\n|---|---|\n| [c](https://example.com/) | d |\n\n");
    const std::string corpus = JoinedCorpus();
    for (const std::u16string& text : {markdown, markdown + DecodeUtf8(corpus)}) {
        const std::string streamed = folder + "/streamed.docx";
        const std::string whole = folder + "/whole.docx";
        ExportMarkdownAsWordDocument(Utf16Path(streamed), text);
        ASSERT_EQ(ExportError(whole, ParseMarkdown(text)), "");
        const auto streamedEntries = ReadZipDirectory(ReadBytes(streamed));
        const auto wholeEntries = ReadZipDirectory(ReadBytes(whole));
        ASSERT_EQ(streamedEntries.size(), 6u);
        ASSERT_EQ(streamedEntries.size(), wholeEntries.size());
        for (const auto& [name, entry] : wholeEntries) {
            const auto other = streamedEntries.find(name);
            ASSERT_NE(other, streamedEntries.end()) << name;
            EXPECT_EQ(other->second.crc32, entry.crc32) << name;
            EXPECT_EQ(other->second.size, entry.size) << name;
        }
        ExpectOnly({"streamed.docx", "whole.docx"});
    }
    if (corpus.empty()) GTEST_SKIP() << NoCorpusMessage() << "; the document without it was checked";
}

TEST_F(WordExport, FailuresLeaveTheDestinationAlone) {
    const Document blocks{Paragraph({Span(u"new")})};
    EXPECT_TRUE(StartsWith(ExportError(folder + "/no/such/folder/out.docx", blocks),
                           "Could not create a file in this folder: "));

    const std::string mounted = Environment("WENDLE_READONLY_DIR");
    if (!mounted.empty()) {
        EXPECT_TRUE(StartsWith(ExportError(mounted + "/out.docx", blocks),
                               "Could not create a file in this folder: "));
    }

    // Windows refuses to replace a read-only file; Wine 8 replaces it anyway.
    if (!RunningUnderWine()) {
        const std::string target = folder + "/read-only.docx";
        WriteBytes(target, "old bytes");
        SetReadOnly(target, true);
        const std::string error = ExportError(target, blocks);
        SetReadOnly(target, false);
        EXPECT_TRUE(StartsWith(error, "Could not save the output file: ")) << error;
        EXPECT_EQ(ReadBytes(target), "old bytes");
        ExpectOnly({"read-only.docx"});
    }
}

#ifdef _WIN32
TEST_F(WordExport, TargetInUseKeepsItsBytes) {
    const std::string target = folder + "/in-use.docx";
    WriteBytes(target, "old bytes");
    const std::u16string wide = Utf16Path(target);
    // Another program holds the file open without sharing.
    UniqueFile held(CreateFileW(WideText(wide), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);
    const std::string error = ExportError(target, {Paragraph({Span(u"new")})});
    held.reset();
    EXPECT_TRUE(StartsWith(error, "Could not save the output file: ")) << error;
    EXPECT_EQ(ReadBytes(target), "old bytes");
    ExpectOnly({"in-use.docx"});
}

TEST_F(WordExport, RelationshipStepsRaiseTheirMessages) {
    const auto factory = CreateOpcFactory();
    Microsoft::WRL::ComPtr<IOpcPackage> package;
    ASSERT_HRESULT_SUCCEEDED(factory->CreatePackage(package.GetAddressOf()));
    Microsoft::WRL::ComPtr<IOpcPartSet> parts;
    ASSERT_HRESULT_SUCCEEDED(package->GetPartSet(parts.GetAddressOf()));
    const auto part = AddWordPart(factory.Get(), parts.Get(), u"/word/document.xml",
                                  u"application/xml", "<x/>");
    const auto message = [&](const std::u16string& id, const std::u16string& target, bool external) {
        try {
            AddWordRelationship(package.Get(), part.Get(), id, u"hyperlink", target, external);
            return std::string();
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
    };
    EXPECT_EQ(message(u"link1", u"https://example.com/%zz", true),
              "Invalid link in the Word document (error 2147942487)");
    EXPECT_EQ(message(u"link1", u"https://example.com/", true), "");
    EXPECT_TRUE(StartsWith(message(u"link1", u"https://example.com/", true),
                           "Could not write a Word relationship (error "));
    // Wine 8 takes part names without the leading slash.
    if (!RunningUnderWine()) {
        try {
            AddWordPart(factory.Get(), parts.Get(), u"word/no-slash.xml", u"application/xml", "");
            ADD_FAILURE() << "a part name without a leading slash was taken";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(StartsWith(e.what(), "Invalid Word part name (error ")) << e.what();
        }
    }
}
#else
TEST_F(WordExport, RelationshipStepsRaiseTheirMessages) {
    OpcPackage package;
    AddWordPart(package, u"/word/document.xml", u"application/xml", "<x/>");
    const auto message = [&](const std::u16string& id, const std::u16string& target, bool external) {
        try {
            AddWordRelationship(package, u"/word/document.xml", id, u"hyperlink", target, external);
            return std::string();
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
    };
    EXPECT_EQ(message(u"link1", u"https://example.com/%zz", true),
              "Invalid link in the Word document (error 2147942487)");
    EXPECT_EQ(message(u"link1", u"https://example.com/", true), "");
    EXPECT_TRUE(StartsWith(message(u"link1", u"https://example.com/", true),
                           "Could not write a Word relationship (error "));
    EXPECT_TRUE(StartsWith(message(u"1link", u"https://example.com/", true),
                           "Could not write a Word relationship (error "));
    // An id is one of its source's, however many there are.
    const auto id = [](int n) {
        std::u16string text = u"link";
        for (const char ch : std::to_string(n)) text += static_cast<char16_t>(ch);
        return text;
    };
    for (int n = 2; n <= 300; ++n) EXPECT_EQ(message(id(n), u"https://example.com/", true), "") << n;
    for (const int n : {1, 2, 150, 300}) {
        EXPECT_TRUE(StartsWith(message(id(n), u"https://example.com/", true),
                               "Could not write a Word relationship (error "))
            << n;
    }
    EXPECT_NO_THROW(AddWordRelationship(package, u"", id(150), u"hyperlink", u"https://example.com/", true));
    try {
        AddWordPart(package, u"word/no-slash.xml", u"application/xml", "");
        ADD_FAILURE() << "a part name without a leading slash was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(StartsWith(e.what(), "Invalid Word part name (error ")) << e.what();
    }
    try {
        AddWordPart(package, u"/Word/Document.xml", u"application/xml", "");
        ADD_FAILURE() << "a second part of the same name was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(StartsWith(e.what(), "Could not create a Word part (error ")) << e.what();
    }
}
#endif

}  // namespace
}  // namespace wendle
