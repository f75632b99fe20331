/*
 * Reads the package through the Windows packaging API: the file is opened as a stream, the stream
 * is parsed as a package, and the package's own relationships are collected before those of its
 * parts. Each part adds its content type and bytes under its name, and that same name becomes the
 * source of its relationships. The relationships are sorted at the end, once all parts have added
 * theirs. Failures are reported to the running test; nullopt is kept for a system whose API does
 * not implement package reading.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <msopc.h>
#include <wrl/client.h>

#include <algorithm>

#include "docx/word_package_win32.h"
#include "tests/docx/package_reader.h"
#include "tests/support/test_files.h"
#include "text/unique_handle_win32.h"
#include "text/utf8.h"
#include "text/wide_text_win32.h"

using Microsoft::WRL::ComPtr;

namespace wendle::testing {
namespace {

// A string the packaging API handed over (CoTaskMemAlloc or SysAllocString).
template <typename Owner>
std::string Utf8(const Owner& text) {
    // The result is a string of its own, so the owner can be filled again straight afterwards.
    return EncodeUtf8(Utf16View(text.get()));
}

// Appends to view.relationships without sorting. It returns void because the ASSERT macros need
// that; a failed one leaves only this function, and ReadPackage carries on with the next part.
void ReadRelationships(IOpcRelationshipSet* set, const std::string& source, PackageView& view) {
    ComPtr<IOpcRelationshipEnumerator> relationships;
    ASSERT_HRESULT_SUCCEEDED(set->GetEnumerator(relationships.GetAddressOf()));
    BOOL more = FALSE;
    // The enumerator starts before the first item, so MoveNext has to come before each GetCurrent.
    while (SUCCEEDED(relationships->MoveNext(&more)) && more) {
        ComPtr<IOpcRelationship> relationship;
        ASSERT_HRESULT_SUCCEEDED(relationships->GetCurrent(relationship.GetAddressOf()));
        PackageRelationship entry;
        entry.source = source;
        UniqueCoTaskMemory<wchar_t> text;
        relationship->GetId(text.out());
        entry.id = Utf8(text);
        relationship->GetRelationshipType(text.out());
        entry.type = Utf8(text);
        ComPtr<IUri> target;
        ASSERT_HRESULT_SUCCEEDED(relationship->GetTargetUri(target.GetAddressOf()));
        UniqueBstr raw;
        // The raw form is the target as written in the package, not a normalised one, so it can be
        // compared with the text written there.
        target->GetRawUri(raw.out());
        entry.target = Utf8(raw);
        OPC_URI_TARGET_MODE mode = OPC_URI_TARGET_MODE_INTERNAL;
        relationship->GetTargetMode(&mode);
        entry.external = mode == OPC_URI_TARGET_MODE_EXTERNAL;
        view.relationships.push_back(entry);
    }
}

}  // namespace

std::optional<PackageView> ReadPackage(const std::string& path) {
    PackageView view;
    const ComPtr<IOpcFactory> factory = CreateOpcFactory();
    const std::u16string widePath = Utf16Path(path);
    ComPtr<IStream> stream;
    HRESULT hr = factory->CreateStreamOnFile(WideText(widePath),
                                             OPC_STREAM_IO_READ, nullptr, FILE_ATTRIBUTE_NORMAL,
                                             stream.GetAddressOf());
    if (FAILED(hr)) {
        ADD_FAILURE() << "cannot open " << path << ": " << hr;
        return view;
    }
    ComPtr<IOpcPackage> package;
    hr = factory->ReadPackageFromStream(stream.Get(), OPC_READ_DEFAULT, package.GetAddressOf());
    // Has to precede the FAILED check, since E_NOTIMPL is a failure code too and would otherwise
    // fail the test instead of reporting that packages cannot be read here.
    if (hr == E_NOTIMPL) return std::nullopt;
    if (FAILED(hr)) {
        ADD_FAILURE() << "cannot read " << path << " as a package: " << hr;
        return view;
    }
    ComPtr<IOpcRelationshipSet> packageRelationships;
    EXPECT_HRESULT_SUCCEEDED(package->GetRelationshipSet(packageRelationships.GetAddressOf()));
    // The empty source marks relationships that belong to the package as a whole.
    if (packageRelationships) ReadRelationships(packageRelationships.Get(), "", view);

    ComPtr<IOpcPartSet> parts;
    // EXPECT rather than ASSERT from here on: ASSERT returns without a value, which does not
    // compile in a function returning an optional.
    EXPECT_HRESULT_SUCCEEDED(package->GetPartSet(parts.GetAddressOf()));
    ComPtr<IOpcPartEnumerator> partList;
    EXPECT_HRESULT_SUCCEEDED(parts->GetEnumerator(partList.GetAddressOf()));
    BOOL more = FALSE;
    while (SUCCEEDED(partList->MoveNext(&more)) && more) {
        ComPtr<IOpcPart> part;
        EXPECT_HRESULT_SUCCEEDED(partList->GetCurrent(part.GetAddressOf()));
        ComPtr<IOpcPartUri> name;
        EXPECT_HRESULT_SUCCEEDED(part->GetName(name.GetAddressOf()));
        UniqueBstr raw;
        name->GetRawUri(raw.out());
        const std::string partName = Utf8(raw);
        UniqueCoTaskMemory<wchar_t> contentType;
        part->GetContentType(contentType.out());
        // Creates the part on first use. References into a std::map stay valid while other parts
        // are added.
        PackagePart& entry = view.parts[partName];
        entry.contentType = Utf8(contentType);
        ComPtr<IStream> content;
        EXPECT_HRESULT_SUCCEEDED(part->GetContentStream(content.GetAddressOf()));
        char buffer[65536];
        ULONG got = 0;
        // The end of the stream shows as got == 0, since Read may still succeed there. Full reads
        // would take a 150000-byte part in steps of 65536, 65536 and 18928 bytes.
        while (SUCCEEDED(content->Read(buffer, sizeof buffer, &got)) && got > 0) {
            entry.bytes.append(buffer, got);
        }
        ComPtr<IOpcRelationshipSet> relationships;
        EXPECT_HRESULT_SUCCEEDED(part->GetRelationshipSet(relationships.GetAddressOf()));
        if (relationships) ReadRelationships(relationships.Get(), partName, view);
    }
    std::sort(view.relationships.begin(), view.relationships.end(),
              [](const PackageRelationship& a, const PackageRelationship& b) {
                  return std::tie(a.source, a.id) < std::tie(b.source, b.id);
              });
    return view;
}

}  // namespace wendle::testing
