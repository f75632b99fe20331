/*
 * Assembles the .docx package with the Windows packaging API and writes it to disk.
 * ExportWordPackage sets the order: the body goes through a StreamSink into the document part and
 * fills the state, from which the numbering part and the relationships are then made. The finished
 * package is serialized to memory and handed to the atomic file writer. The path is not touched
 * before that last step, so an earlier failure leaves an existing file alone. COM must be
 * initialised on the calling thread, because the factory comes from CoCreateInstance.
 */
#include "docx/word_export.h"

#include <windows.h>
#include <urlmon.h>

#include <algorithm>

#include "docx/document_xml.h"
#include "docx/styles_xml.h"
#include "docx/word_package.h"
#include "docx/word_package_win32.h"
#include "text/atomic_file.h"
#include "text/errors.h"
#include "text/wide_text_win32.h"

using Microsoft::WRL::ComPtr;

namespace wendle {
namespace {

constexpr CLSID OpcFactoryClassId = {
    0x6B2D6BA0, 0x9F3E, 0x4F27, {0x92, 0x0B, 0x31, 0x3C, 0xC4, 0x26, 0xA3, 0x9E}};
constexpr IID OpcFactoryInterfaceId = {
    0x6D0B4446, 0xCD73, 0x4AB3, {0x94, 0xF4, 0x8C, 0xCD, 0xF6, 0x11, 0x61, 0x54}};

// Keeps the stream's memory locked while the atomic writer reads it.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL memory) : memory_(memory), data_(GlobalLock(memory)) {
        // Throwing from the constructor means that the destructor does not run, so a lock that was
        // never taken is not released.
        if (data_ == nullptr) ThrowLastSystemError("Could not lock the Word export");
    }
    ~GlobalLockGuard() { GlobalUnlock(memory_); }
    // A copy would unlock the same memory a second time.
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;

    const char* data() const { return static_cast<const char*>(data_); }

private:
    HGLOBAL memory_;
    void* data_;
};

// The body goes into its part's stream in large pieces: a part stream may
// grow to the exact size on each write, copying all that came before (Wine's
// does), so pieces grow with what was written, which keeps that copying in
// proportion to the body, while the body is never whole in our memory beside
// the packaging API's copy.
class StreamSink final : public ByteSink {
public:
    explicit StreamSink(IStream* stream) : stream_(stream) { pending_.reserve(PieceBytes); }

    void Write(std::string_view bytes) override {
        pending_ += bytes;
        // Up to 32 MiB written, a piece is sent at 16 MiB; beyond that the limit is half of what
        // was written, so after 64 MiB the next piece waits until it reaches 32 MiB.
        if (pending_.size() >= std::max(PieceBytes, written_ / 2)) Finish();
    }

    // Writes what is pending.
    void Finish() {
        // Nothing pending means nothing to write, so a last call right after a full piece does no
        // harm. That last call is required, as the destructor does not write the rest.
        if (pending_.empty()) return;
        WriteWordPart(stream_, pending_);
        written_ += pending_.size();
        pending_.clear();
    }

private:
    static constexpr std::size_t PieceBytes = 16 * 1024 * 1024;

    // Borrowed; the caller keeps the stream alive for as long as the sink.
    IStream* stream_;
    std::string pending_;
    std::size_t written_ = 0;
};

}  // namespace

ComPtr<IOpcFactory> CreateOpcFactory() {
    ComPtr<IOpcFactory> factory;
    CheckHResult(CoCreateInstance(OpcFactoryClassId, nullptr, CLSCTX_INPROC_SERVER,
                                  OpcFactoryInterfaceId,
                                  reinterpret_cast<void**>(factory.GetAddressOf())),
                 "Could not start Windows document packaging");
    return factory;
}

// Creates an empty part in the set. A name that the set already holds is refused, so each part can
// be created only once.
ComPtr<IOpcPart> CreateWordPart(IOpcFactory* factory, IOpcPartSet* parts,
                                const std::u16string& name, const std::u16string& contentType) {
    ComPtr<IOpcPartUri> partUri;
    CheckHResult(factory->CreatePartUri(WideText(name), partUri.GetAddressOf()),
                 "Invalid Word part name");
    ComPtr<IOpcPart> part;
    CheckHResult(parts->CreatePart(partUri.Get(), WideText(contentType), OPC_COMPRESSION_NORMAL,
                                   part.GetAddressOf()),
                 "Could not create a Word part");
    return part;
}

ComPtr<IStream> WordPartStream(IOpcPart* part) {
    ComPtr<IStream> stream;
    CheckHResult(part->GetContentStream(stream.GetAddressOf()), "Could not access a Word part");
    return stream;
}

void WriteWordPart(IStream* stream, std::string_view bytes) {
    // One write; a piece too large for a 32-bit count comes out short and is
    // caught below.
    const ULONG length = static_cast<ULONG>(bytes.size());
    ULONG written = 0;
    CheckHResult(stream->Write(bytes.data(), length, &written), "Could not write a Word part");
    // For a piece of 4 GiB + 10 bytes the count above becomes 10, which differs from the full size
    // and raises this error.
    if (written != bytes.size()) throw std::runtime_error("Incomplete Word part");
}

ComPtr<IOpcPart> AddWordPart(IOpcFactory* factory, IOpcPartSet* parts, const std::u16string& name,
                             const std::u16string& contentType, std::string_view bytes) {
    ComPtr<IOpcPart> part = CreateWordPart(factory, parts, name, contentType);
    // The temporary stream lasts until the end of this statement, so it is released once the bytes
    // are in the part.
    WriteWordPart(WordPartStream(part.Get()).Get(), bytes);
    return part;
}

// Adds a relationship to the source part, or to the package itself when source is null. The flag
// external decides both how the target is parsed and which target mode is recorded.
void AddWordRelationship(IOpcPackage* package, IOpcPart* source, const std::u16string& id,
                         std::u16string_view typeWord, const std::u16string& target,
                         bool external) {
    ComPtr<IOpcRelationshipSet> relationships;
    if (source != nullptr) {
        CheckHResult(source->GetRelationshipSet(relationships.GetAddressOf()),
                     "Could not access Word part relationships");
    } else {
        CheckHResult(package->GetRelationshipSet(relationships.GetAddressOf()),
                     "Could not access Word package relationships");
    }
    ComPtr<IUri> uri;
    // An internal target may be relative, which CreateUri accepts only with the flag for it. A
    // target that does not parse raises an error and ends the export.
    CheckHResult(CreateUri(WideText(target),
                           external ? Uri_CREATE_CANONICALIZE : Uri_CREATE_ALLOW_RELATIVE, 0,
                           uri.GetAddressOf()),
                 "Invalid link in the Word document");
    std::u16string type = RelationshipTypeBase;
    type += typeWord;
    ComPtr<IOpcRelationship> relationship;
    CheckHResult(relationships->CreateRelationship(
                     WideText(id), WideText(type), uri.Get(),
                     external ? OPC_URI_TARGET_MODE_EXTERNAL : OPC_URI_TARGET_MODE_INTERNAL,
                     relationship.GetAddressOf()),
                 "Could not write a Word relationship");
}

// Serializes to memory first, so that a failure in the packaging API happens before the file is
// written.
void SerializeWordPackage(IOpcFactory* factory, IOpcPackage* package, const std::u16string& path) {
    ComPtr<IStream> stream;
    // Delete-on-release: the stream frees its memory when it goes.
    CheckHResult(CreateStreamOnHGlobal(nullptr, TRUE, stream.GetAddressOf()),
                 "Could not allocate Word export memory");
    CheckHResult(factory->WritePackageToStream(package, OPC_WRITE_DEFAULT, stream.Get()),
                 "Could not serialize the Word file");
    // The length is taken from the stream, because the memory block behind it can be larger than
    // its content.
    STATSTG stat{};
    CheckHResult(stream->Stat(&stat, STATFLAG_NONAME), "Could not measure the Word export");
    HGLOBAL memory = nullptr;
    CheckHResult(GetHGlobalFromStream(stream.Get(), &memory), "Could not access the Word export");
    // The memory still belongs to the stream and must not be freed here. Declared after the
    // stream, the guard is destroyed first and unlocks the memory before the stream frees it.
    const GlobalLockGuard locked(memory);
    WriteFileAtomically(path, std::string_view(locked.data(),
                                               static_cast<std::size_t>(stat.cbSize.QuadPart)));
}

// The callback must write the whole body and finish filling the state before it returns, since
// everything after it reads that state.
void ExportWordPackage(const std::u16string& path,
                       const std::function<void(WordExportState& state, ByteSink& sink)>& writeBody) {
    const ComPtr<IOpcFactory> factory = CreateOpcFactory();
    ComPtr<IOpcPackage> package;
    CheckHResult(factory->CreatePackage(package.GetAddressOf()), "Could not create the Word package");
    ComPtr<IOpcPartSet> parts;
    CheckHResult(package->GetPartSet(parts.GetAddressOf()), "Could not access Word package parts");

    // The document part stays: its relationships are added below. Its body
    // is never whole in our memory, only in the part's.
    WordExportState state;
    const ComPtr<IOpcPart> documentPart =
        CreateWordPart(factory.Get(), parts.Get(), DocumentPartName, DocumentContentType);
    {
        // Declared before the sink, which holds only a bare pointer to it, and so released after
        // it. Both are gone before the next part is added.
        const ComPtr<IStream> stream = WordPartStream(documentPart.Get());
        StreamSink body(stream.Get());
        writeBody(state, body);
        // Sends what is left below the size limit; without this call a body under 16 MiB would
        // never reach its part.
        body.Finish();
    }
    AddWordPart(factory.Get(), parts.Get(), StylesPartName, StylesContentType, BuildStylesXml());
    // Has to come after the body, which records a start number for each numbered list while it is
    // written.
    AddWordPart(factory.Get(), parts.Get(), NumberingPartName, NumberingContentType,
                BuildNumberingXml(state.listStarts));
    // Also after the body, as the external links are collected there. A relationship that does not
    // come from the document gets a null source and so belongs to the package.
    ForEachWordRelationship(state, [&](const WordRelationship& relationship) {
        AddWordRelationship(package.Get(), relationship.fromDocument ? documentPart.Get() : nullptr,
                            relationship.id, relationship.typeWord, relationship.target,
                            relationship.external);
    });
    SerializeWordPackage(factory.Get(), package.Get(), path);
}

}  // namespace wendle
