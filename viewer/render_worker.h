// The worker thread of a viewer window: opens the PDF once, then renders the
// newest requested page until the window is gone.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "viewer/pdf_source.h"
#include "viewer/render_queue.h"

namespace wendle {

inline constexpr std::u16string_view OpenFailureMessage = u"Could not open this PDF.";
inline constexpr std::u16string_view NoPagesMessage = u"This PDF contains no pages.";
inline constexpr std::u16string_view PageFailureMessage =
    u"This page could not be displayed. Try a different page or zoom level.";

// "Could not open this PDF." and, on the next line, the rasteriser's
// description of the failure without trailing white space.
std::u16string OpenFailureText(std::string_view description);

// The thread body. Publishes the open failure or the no-pages result and
// ends, or serves requests until the window closes the queue.
void RenderWorker(std::shared_ptr<RenderQueue> queue, std::u16string path, PdfOpener open) noexcept;

// Starts RenderWorker on a detached thread that keeps its own share of the
// queue and its own copy of the path.
void StartRenderWorker(std::shared_ptr<RenderQueue> queue, const std::u16string& path, PdfOpener open);

}  // namespace wendle
