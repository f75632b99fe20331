/*
 * Opens the document before waiting for any request, so a failure to open reaches the window even
 * if it has asked for nothing. Such a failure, or a document without pages, is published with
 * generation 0 and ends the thread. Otherwise one loop takes the newest request, renders it and
 * publishes under the request's own generation, until the queue is closed.
 */
#include "viewer/render_worker.h"

#include <exception>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "text/utf8.h"
#include "viewer/render_page.h"

namespace wendle {
namespace {

// A document-level result (generation 0). Should the message itself not fit
// in memory, the window still learns that the document has no pages.
void PublishDocumentResult(RenderQueue& queue, std::u16string_view message) noexcept {
    RenderResult result;
    try {
        result.message = message;
    } catch (...) {
    }
    try {
        PublishResult(queue, 0, std::move(result));
    } catch (...) {
    }
}

// Runs inside a handler of the noexcept RenderWorker, where an escaping exception would end the
// process; empty text is returned instead.
std::u16string OpenFailureFor(const RasteriserError& error) noexcept {
    try {
        return OpenFailureText(error.what());
    } catch (...) {
        return {};
    }
}

}  // namespace

// A description of "bad data\r\n" becomes the fixed message, a line break and "bad data"; one of
// only white space leaves the fixed message alone.
std::u16string OpenFailureText(std::string_view description) {
    while (!description.empty() && (description.back() == ' ' || description.back() == '\t' ||
                                    description.back() == '\r' || description.back() == '\n')) {
        description.remove_suffix(1);
    }
    std::u16string text(OpenFailureMessage);
    if (description.empty()) return text;
    text += u'\n';
    try {
        text += DecodeUtf8(description);
    } catch (const std::exception&) {
        // A failed decode has appended nothing, so only the line break has to go.
        text.pop_back();
    }
    return text;
}

void RenderWorker(std::shared_ptr<RenderQueue> queue, std::u16string path, PdfOpener open) noexcept {
    std::unique_ptr<PdfDocument> document;
    std::uint32_t pageCount = 0;
    try {
        document = open(path);
        // Caught by the general handler below, so the window shows OpenFailureMessage and not this
        // text.
        if (!document) throw std::runtime_error("no document");
        pageCount = document->PageCount();
    } catch (const RasteriserError& error) {
        document.reset();
        PublishDocumentResult(*queue, OpenFailureFor(error));
        return;
    } catch (...) {
        document.reset();
        PublishDocumentResult(*queue, OpenFailureMessage);
        return;
    }
    if (pageCount == 0) {
        document.reset();
        PublishDocumentResult(*queue, NoPagesMessage);
        return;
    }
    try {
        while (const std::optional<RenderRequest> request = WaitForRequest(*queue)) {
            RenderResult result;
            result.pageCount = pageCount;
            // A failure costs only this page: the result still carries the page count, and the
            // loop goes on to the next request.
            try {
                std::unique_ptr<PdfPage> page = document->Page(request->page);
                result.bitmap = RenderPage(*page, *request);
            } catch (...) {
                result.bitmap = PageBitmap{};
                result.message = PageFailureMessage;
            }
            PublishResult(*queue, request->generation, std::move(result));
        }
    } catch (...) {
        // Only running out of memory for a message gets here; the window
        // keeps what it shows and the worker leaves.
    }
}

void StartRenderWorker(std::shared_ptr<RenderQueue> queue, const std::u16string& path, PdfOpener open) {
    try {
        // std::thread copies or moves its arguments into the new thread, so nothing here refers to
        // the caller's variables.
        std::thread(RenderWorker, std::move(queue), path, std::move(open)).detach();
    } catch (const std::system_error&) {
        throw std::runtime_error("Could not start reading this PDF.");
    }
}

}  // namespace wendle
