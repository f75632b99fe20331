#include <gtest/gtest.h>
#include <windows.h>
#include <msopc.h>
#include <wrl/client.h>

#include <algorithm>

#include "docx/word_package_win32.h"
#include "tests/docx/package_reader.h"
#include "tests/support/test_files.h"
#include "text/utf8.h"

using Microsoft::WRL::ComPtr;

namespace wendle::testing {
namespace {

std::string Utf8(const wchar_t* text) {
    return EncodeUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text)));
}

// Takes a string the packaging API allocated with CoTaskMemAlloc.
std::string TakeString(LPWSTR text) {
    std::string utf8 = text != nullptr ? Utf8(text) : std::string();
    CoTaskMemFree(text);
    return utf8;
}

std::string TakeBstr(BSTR text) {
    std::string utf8 = text != nullptr ? Utf8(text) : std::string();
    SysFreeString(text);
    return utf8;
}

void ReadRelationships(IOpcRelationshipSet* set, const std::string& source, PackageView& view) {
    ComPtr<IOpcRelationshipEnumerator> relationships;
    ASSERT_HRESULT_SUCCEEDED(set->GetEnumerator(relationships.GetAddressOf()));
    BOOL more = FALSE;
    while (SUCCEEDED(relationships->MoveNext(&more)) && more) {
        ComPtr<IOpcRelationship> relationship;
        ASSERT_HRESULT_SUCCEEDED(relationships->GetCurrent(relationship.GetAddressOf()));
        PackageRelationship entry;
        entry.source = source;
        LPWSTR text = nullptr;
        relationship->GetId(&text);
        entry.id = TakeString(text);
        text = nullptr;
        relationship->GetRelationshipType(&text);
        entry.type = TakeString(text);
        ComPtr<IUri> target;
        ASSERT_HRESULT_SUCCEEDED(relationship->GetTargetUri(target.GetAddressOf()));
        BSTR raw = nullptr;
        target->GetRawUri(&raw);
        entry.target = TakeBstr(raw);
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
    HRESULT hr = factory->CreateStreamOnFile(reinterpret_cast<const wchar_t*>(widePath.c_str()),
                                             OPC_STREAM_IO_READ, nullptr, FILE_ATTRIBUTE_NORMAL,
                                             stream.GetAddressOf());
    if (FAILED(hr)) {
        ADD_FAILURE() << "cannot open " << path << ": " << hr;
        return view;
    }
    ComPtr<IOpcPackage> package;
    hr = factory->ReadPackageFromStream(stream.Get(), OPC_READ_DEFAULT, package.GetAddressOf());
    if (hr == E_NOTIMPL) return std::nullopt;
    if (FAILED(hr)) {
        ADD_FAILURE() << "cannot read " << path << " as a package: " << hr;
        return view;
    }
    ComPtr<IOpcRelationshipSet> packageRelationships;
    EXPECT_HRESULT_SUCCEEDED(package->GetRelationshipSet(packageRelationships.GetAddressOf()));
    if (packageRelationships) ReadRelationships(packageRelationships.Get(), "", view);

    ComPtr<IOpcPartSet> parts;
    EXPECT_HRESULT_SUCCEEDED(package->GetPartSet(parts.GetAddressOf()));
    ComPtr<IOpcPartEnumerator> partList;
    EXPECT_HRESULT_SUCCEEDED(parts->GetEnumerator(partList.GetAddressOf()));
    BOOL more = FALSE;
    while (SUCCEEDED(partList->MoveNext(&more)) && more) {
        ComPtr<IOpcPart> part;
        EXPECT_HRESULT_SUCCEEDED(partList->GetCurrent(part.GetAddressOf()));
        ComPtr<IOpcPartUri> name;
        EXPECT_HRESULT_SUCCEEDED(part->GetName(name.GetAddressOf()));
        BSTR raw = nullptr;
        name->GetRawUri(&raw);
        const std::string partName = TakeBstr(raw);
        LPWSTR contentType = nullptr;
        part->GetContentType(&contentType);
        PackagePart& entry = view.parts[partName];
        entry.contentType = TakeString(contentType);
        ComPtr<IStream> content;
        EXPECT_HRESULT_SUCCEEDED(part->GetContentStream(content.GetAddressOf()));
        char buffer[65536];
        ULONG got = 0;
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
