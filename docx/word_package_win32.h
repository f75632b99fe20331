// The steps of the Word export on the Windows packaging API, for the export
// and its tests. Windows only.
#pragma once

#include <windows.h>
#include <msopc.h>
#include <wrl/client.h>

#include <string>
#include <string_view>

namespace wendle {

// The packaging factory, created in process.
Microsoft::WRL::ComPtr<IOpcFactory> CreateOpcFactory();

// An empty part.
Microsoft::WRL::ComPtr<IOpcPart> CreateWordPart(IOpcFactory* factory, IOpcPartSet* parts,
                                                const std::u16string& name,
                                                const std::u16string& contentType);

// The part's content stream, to write it in pieces with WriteWordPart.
Microsoft::WRL::ComPtr<IStream> WordPartStream(IOpcPart* part);

void WriteWordPart(IStream* stream, std::string_view bytes);

// Creates the part, writes all bytes into it and returns it.
Microsoft::WRL::ComPtr<IOpcPart> AddWordPart(IOpcFactory* factory, IOpcPartSet* parts,
                                             const std::u16string& name,
                                             const std::u16string& contentType,
                                             std::string_view bytes);

// A relationship of source, or of the package when source is null. typeWord
// is appended to the officeDocument relationships namespace.
void AddWordRelationship(IOpcPackage* package, IOpcPart* source, const std::u16string& id,
                         std::u16string_view typeWord, const std::u16string& target,
                         bool external);

// Serializes the package into memory and writes it to path atomically.
void SerializeWordPackage(IOpcFactory* factory, IOpcPackage* package, const std::u16string& path);

}  // namespace wendle
