// The Linux rasteriser: poppler's GLib interface drawing into a cairo image.
#include <cairo.h>
#include <glib.h>
#include <poppler.h>

#include <filesystem>
#include <memory>
#include <string>

#include "text/utf8.h"
#include "viewer/pdf_source.h"

namespace wendle {
namespace {

// unique_ptr calls its deleter only for a non-null pointer, so none of these deleters checks for
// null.
struct GObjectUnref {
    void operator()(gpointer object) const noexcept { g_object_unref(object); }
};
struct GErrorFree {
    void operator()(GError* error) const noexcept { g_error_free(error); }
};
struct GFree {
    void operator()(gchar* text) const noexcept { g_free(text); }
};
struct CairoDestroy {
    void operator()(cairo_t* cairo) const noexcept { cairo_destroy(cairo); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const noexcept { cairo_surface_destroy(surface); }
};

using DocumentPtr = std::unique_ptr<PopplerDocument, GObjectUnref>;
using PagePtr = std::unique_ptr<PopplerPage, GObjectUnref>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;

// A PDF point is 1/72 inch and a pixel here 1/96: a page 600 points wide is 800 pixels wide.
constexpr double PointsToPixels = 96.0 / 72.0;

class PopplerPdfPage final : public PdfPage {
public:
    explicit PopplerPdfPage(PagePtr page) : page_(std::move(page)) {}

    PageSize Size() override {
        double width = 0;
        double height = 0;
        poppler_page_get_size(page_.get(), &width, &height);
        return {width * PointsToPixels, height * PointsToPixels};
    }

    // Stretches the page to exactly width by height pixels over white, then hands the cairo
    // surface itself to the returned buffer.
    RenderedPixels Render(std::uint32_t width, std::uint32_t height) override {
        const auto w = static_cast<int>(width);
        const auto h = static_cast<int>(height);
        SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
        // cairo reports a failed creation through the status of the surface it returns, not
        // through a null pointer.
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            throw RasteriserError(cairo_status_to_string(cairo_surface_status(surface.get())));
        }
        // The byte count below is width * height * 4, which is right only for rows without
        // padding.
        if (cairo_image_surface_get_stride(surface.get()) != w * 4) {
            throw RasteriserError("The page image has gaps between its rows.");
        }
        {
            // This scope destroys the drawing context before the surface is flushed and given
            // away.
            std::unique_ptr<cairo_t, CairoDestroy> cairo(cairo_create(surface.get()));
            // A new RGB24 surface is black, and a page need not paint its own background.
            cairo_set_source_rgb(cairo.get(), 1, 1, 1);
            cairo_paint(cairo.get());
            const PageSize size = Size();
            // poppler draws in points but Size() is in pixels, so the factor converts back: 600
            // points give size.width 800, and w = 1600 scales by 1600 / 800 * 4/3, about 2.67
            // pixels a point, which fills the 1600. Each axis has its own scale, so other
            // proportions distort the page.
            cairo_scale(cairo.get(), w / size.width * PointsToPixels, h / size.height * PointsToPixels);
            poppler_page_render(page_.get(), cairo.get());
            if (cairo_status(cairo.get()) != CAIRO_STATUS_SUCCESS) {
                throw RasteriserError(cairo_status_to_string(cairo_status(cairo.get())));
            }
        }
        cairo_surface_flush(surface.get());
        // The surface owns the bytes; it goes with the buffer, so nothing is copied.
        std::uint8_t* data = cairo_image_surface_get_data(surface.get());
        const std::size_t size = std::size_t{width} * height * 4;
        RenderedPixels pixels;
        pixels.width = w;
        pixels.height = h;
        // release() ends the unique_ptr's ownership, leaving the callback as the one place that
        // destroys the surface.
        pixels.pixels = PixelBuffer(data, size, surface.release(), [](void* owner) noexcept {
            cairo_surface_destroy(static_cast<cairo_surface_t*>(owner));
        });
        return pixels;
    }

private:
    PagePtr page_;
};

class PopplerPdfDocument final : public PdfDocument {
public:
    explicit PopplerPdfDocument(DocumentPtr document) : document_(std::move(document)) {}

    std::uint32_t PageCount() override {
        const int count = poppler_document_get_n_pages(document_.get());
        // A negative count cast to unsigned would become huge and let bad indexes through the
        // check in Page.
        return count > 0 ? static_cast<std::uint32_t>(count) : 0;
    }

    std::unique_ptr<PdfPage> Page(std::uint32_t index) override {
        // An index below the count, which came from an int, also fits the cast to int below.
        if (index >= PageCount()) throw RasteriserError("No such page.");
        PagePtr page(poppler_document_get_page(document_.get(), static_cast<int>(index)));
        if (!page) throw RasteriserError("The page could not be read.");
        return std::make_unique<PopplerPdfPage>(std::move(page));
    }

private:
    DocumentPtr document_;
};

}  // namespace

std::unique_ptr<PdfDocument> OpenPlatformPdf(const std::u16string& path) {
    // g_filename_to_uri accepts only absolute paths, so a relative one is resolved against the
    // current folder first.
    const std::string absolute = std::filesystem::absolute(std::filesystem::path(EncodeUtf8(path))).string();
    GError* rawError = nullptr;
    std::unique_ptr<gchar, GFree> uri(g_filename_to_uri(absolute.c_str(), nullptr, &rawError));
    std::unique_ptr<GError, GErrorFree> error(rawError);
    if (!uri) throw RasteriserError(error ? error->message : "The path is not valid.");
    // rawError is still null here, as GLib expects of an error location: a failed conversion has
    // already thrown.
    DocumentPtr document(poppler_document_new_from_file(uri.get(), nullptr, &rawError));
    error.reset(rawError);
    if (!document) throw RasteriserError(error ? error->message : "The document could not be loaded.");
    return std::make_unique<PopplerPdfDocument>(std::move(document));
}

}  // namespace wendle
