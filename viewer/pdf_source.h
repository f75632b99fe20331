// The rasteriser behind the render worker: open a file, count its pages,
// measure a page, render it to BGRA pixels on white. Windows uses the
// system's PDF engine, Linux poppler, tests their own pages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "viewer/page_bitmap.h"

namespace wendle {

// A failure the rasteriser itself described (an error code of the platform
// with its text); the worker shows that description to the user.
class RasteriserError : public std::runtime_error {
public:
    explicit RasteriserError(const std::string& description) : std::runtime_error(description) {}
};

// In device-independent pixels of 1/96 inch.
struct PageSize {
    double width = 0;
    double height = 0;
};

// width × height × 4 bytes, rows top to bottom, blue, green, red, unused.
struct RenderedPixels {
    std::int32_t width = 0;
    std::int32_t height = 0;
    PixelBuffer pixels;
};

class PdfPage {
public:
    virtual ~PdfPage() = default;
    virtual PageSize Size() = 0;
    // The whole page scaled to width × height pixels on an opaque white background.
    virtual RenderedPixels Render(std::uint32_t width, std::uint32_t height) = 0;
};

// Used only on the worker thread that opened it.
class PdfDocument {
public:
    virtual ~PdfDocument() = default;
    virtual std::uint32_t PageCount() = 0;
    virtual std::unique_ptr<PdfPage> Page(std::uint32_t index) = 0;
};

// Opens an absolute path; raises RasteriserError, or any other error when
// there is no description to show.
using PdfOpener = std::function<std::unique_ptr<PdfDocument>(const std::u16string& path)>;

// The platform's rasteriser.
std::unique_ptr<PdfDocument> OpenPlatformPdf(const std::u16string& path);

}  // namespace wendle
