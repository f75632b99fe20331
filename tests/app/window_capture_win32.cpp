/*
 * Copies a part of the screen into a Capture and saves a Capture as PNG. CaptureClientArea
 * converts a window's client area to a screen rectangle and passes it to CaptureScreen, which
 * copies it through a memory device context into a bitmap whose bits can be read directly. A
 * failed copy leaves the Capture empty. WritePng lays out the rows, wraps them in an uncompressed
 * zlib stream and frames the result with PutChunk, which adds the checksum from Crc32. Since the
 * source is the screen, a window lying on top is captured too.
 */
#include "tests/app/window_capture_win32.h"

#include <array>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "text/gdi_scope_win32.h"
#include "text/unique_handle_win32.h"

namespace wendle::testing {
namespace {

// The screen's device context, given back with ReleaseDC.
void ReleaseScreenDc(HDC dc) noexcept { ReleaseDC(nullptr, dc); }
using UniqueScreenDc = UniqueHandle<NullEmptyKind<HDC, ReleaseScreenDc>>;

}  // namespace

// A client rectangle starts at 0, 0, so right and bottom are its size. With the origin at (100,
// 50) on the screen, an 800 by 600 area becomes {100, 50, 900, 650}.
Capture CaptureClientArea(HWND window) {
    RECT client{};
    if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return {};
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return CaptureScreen({origin.x, origin.y, origin.x + client.right, origin.y + client.bottom});
}

Capture CaptureScreen(const RECT& area) {
    Capture capture;
    const POINT origin{area.left, area.top};
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return capture;

    const UniqueScreenDc screen(GetDC(nullptr));
    const UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, which lets the pixels be read below as one run of width *
    // height values.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const UniqueBitmap bitmap(
        CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (bitmap && bits != nullptr) {
        // Declared after the bitmap and the memory context, so it is destroyed before them and the
        // bitmap is no longer selected when it is deleted.
        const SelectScope selected(memory.get(), bitmap.get());
        if (BitBlt(memory.get(), 0, 0, width, height, screen.get(), origin.x, origin.y, SRCCOPY)) {
            // GDI may batch drawing calls; without the flush the bits could be read before the
            // copy has reached them.
            GdiFlush();
            capture.width = width;
            capture.height = height;
            const auto* source = static_cast<const std::uint32_t*>(bits);
            capture.pixels.assign(source, source + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
            for (auto& p : capture.pixels) p &= 0xFFFFFF;  // BGRA in memory reads as 0x00RRGGBB
        }
    }
    return capture;
}

namespace {

// The CRC-32 that PNG prescribes, over the bytes from the given offset to the end. The table is
// built on the first call and reused; it holds the effect of eight single-bit steps for each byte
// value.
std::uint32_t Crc32(const std::string& bytes, std::size_t from) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc = table[(crc ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

// PNG numbers start with the highest byte: 0x01020304 is appended as 01 02 03 04.
void PutBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the checksum covers the type and the data but not
    // the length.
    const std::size_t start = out.size();
    out += type;
    out += data;
    PutBigEndian(out, Crc32(out, start));
}

}  // namespace

void WritePng(const std::wstring& path, const Capture& image) {
    std::string raw;
    // A row takes one filter byte and three bytes per pixel, so a 2 by 2 image gives 2 * (1 + 6) =
    // 14 bytes.
    for (int y = 0; y < image.height; ++y) {
        raw += '\0';  // filter: none
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.At(x, y);
            raw += static_cast<char>((p >> 16) & 0xFF);
            raw += static_cast<char>((p >> 8) & 0xFF);
            raw += static_cast<char>(p & 0xFF);
        }
    }
    // zlib stream of stored deflate blocks, at most 65535 bytes each.
    std::string zlib("\x78\x01", 2);
    std::size_t offset = 0;
    // A do loop, so that an image without rows still gets the one final block a deflate stream
    // needs. With 100000 bytes the blocks hold 65535 and 34465, and the second is marked last.
    do {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - offset);
        const bool last = offset + length == raw.size();
        zlib += static_cast<char>(last ? 1 : 0);
        // Block lengths are little-endian and followed by their complement: 5 is written as 05 00
        // FA FF.
        zlib += static_cast<char>(length & 0xFF);
        zlib += static_cast<char>(length >> 8);
        zlib += static_cast<char>(~length & 0xFF);
        zlib += static_cast<char>((~length >> 8) & 0xFF);
        zlib.append(raw, offset, length);
        offset += length;
    } while (offset < raw.size());
    // Adler-32 of the uncompressed rows, which ends the zlib stream. Reducing at each byte keeps
    // both sums far from overflow. It is stored big-endian, unlike the block lengths.
    std::uint32_t a = 1, b = 0;
    for (const char c : raw) {
        a = (a + static_cast<unsigned char>(c)) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(zlib, (b << 16) | a);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(image.width));
    PutBigEndian(header, static_cast<std::uint32_t>(image.height));
    // The explicit length is needed because of the zero bytes; without it the string would end
    // after two.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", "");
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
}

}  // namespace wendle::testing
