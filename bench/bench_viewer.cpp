// The PDF viewer's worker on the Linux rasteriser: time from a request to the
// posted result for a US Letter page (of our own export, from the corpus) at
// fit, at 100 % and at 400 %, against pdftoppm rendering the same page to the
// same pixel size in this run; and the longest time the window's side of the
// queue is held up while the worker renders.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "bench/corpus_text.h"
#include "markdown/markdown_parser.h"
#include "pdf/pdf_export.h"
#include "text/utf8.h"
#include "viewer/render_worker.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using wendle::bench::Seconds;

struct Ready {
    std::mutex mutex;
    std::condition_variable changed;
    int posts = 0;
};

struct Measured {
    double seconds = 0;       // median request → posted result
    int pixelWidth = 0;
    int pixelHeight = 0;
    double longestUiCall = 0; // the longest wait for the queue's lock on the window's side
};

Measured Measure(const fs::path& pdf, std::int32_t zoom, int runs) {
    auto ready = std::make_shared<Ready>();
    auto queue = std::make_shared<wendle::RenderQueue>([ready] {
        std::lock_guard lock(ready->mutex);
        ++ready->posts;
        ready->changed.notify_all();
    });
    wendle::RenderRequest request;
    request.width = 908;  // a 940 × 800 window less the toolbar and margins
    request.height = 716;
    request.dpi = 96;
    request.zoom = zoom;
    wendle::StartRenderWorker(queue, wendle::DecodeUtf8(pdf.string()), wendle::OpenPlatformPdf);

    Measured measured;
    std::vector<double> times;
    for (int run = 0; run <= runs; ++run) {
        const int before = [&] {
            std::lock_guard lock(ready->mutex);
            return ready->posts;
        }();
        const auto start = Clock::now();
        wendle::RequestRender(*queue, request);
        double longest = Seconds(Clock::now() - start);
        // The window's side, taking the queue's lock as often as a busy
        // message loop might while the worker renders.
        for (;;) {
            {
                std::unique_lock lock(ready->mutex);
                if (ready->posts > before) break;
            }
            const auto call = Clock::now();
            {
                std::lock_guard lock(queue->mutex);
                if (queue->resultPending) continue;
            }
            longest = std::max(longest, Seconds(Clock::now() - call));
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        const double elapsed = Seconds(Clock::now() - start);
        const auto result = wendle::TakeResult(*queue);
        longest = std::max(longest, Seconds(Clock::now() - start) - elapsed);
        if (!result || result->bitmap.byteCount() == 0) {
            std::fprintf(stderr, "no page arrived\n");
            std::exit(1);
        }
        if (run == 0) continue;  // the first request also opens the document
        times.push_back(elapsed);
        measured.pixelWidth = result->bitmap.pixelWidth;
        measured.pixelHeight = result->bitmap.pixelHeight;
        measured.longestUiCall = std::max(measured.longestUiCall, longest);
    }
    wendle::CloseQueue(queue);
    std::sort(times.begin(), times.end());
    measured.seconds = times[times.size() / 2];
    return measured;
}

double PdftoppmSeconds(const fs::path& pdf, int width, int height, int runs) {
    const std::string command = "pdftoppm -f 1 -l 1 -scale-to-x " + std::to_string(width) + " -scale-to-y " +
                                std::to_string(height) + " -png '" + pdf.string() + "' /tmp/wendle-bench-viewer";
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        if (std::system(command.c_str()) != 0) return -1;
        times.push_back(Seconds(Clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    const fs::path corpus = wendle::bench::CorpusFolder();
    std::string markdown = wendle::bench::ReadFile(corpus / "gh-markdown-guide-tables.md");
    if (markdown.empty()) markdown = "# Benchmark\n\nA page of text.\n";
    const fs::path pdf = fs::temp_directory_path() / ("wendle-bench-viewer-" + std::to_string(getpid()) + ".pdf");
    std::ofstream(pdf, std::ios::binary) << wendle::RenderPdf(wendle::ParseMarkdown(wendle::DecodeUtf8(markdown)));

    const struct {
        const char* name;
        std::int32_t zoom;
    } cases[] = {{"fit", 0}, {"100 %", 100}, {"400 %", 400}};
    const int runs = 9;
    std::printf("%-7s %-11s %12s %12s %8s %18s\n", "zoom", "pixels", "worker ms", "pdftoppm ms", "ratio",
                "longest UI lock us");
    for (const auto& c : cases) {
        const Measured m = Measure(pdf, c.zoom, runs);
        const double peer = PdftoppmSeconds(pdf, m.pixelWidth, m.pixelHeight, 5);
        const std::string pixels = std::to_string(m.pixelWidth) + "x" + std::to_string(m.pixelHeight);
        std::printf("%-7s %-11s %12.1f %12.1f %8.2f %18.1f\n", c.name, pixels.c_str(), m.seconds * 1000,
                    peer * 1000, peer > 0 ? m.seconds / peer : 0.0, m.longestUiCall * 1e6);
    }
    std::error_code ignored;
    fs::remove(pdf, ignored);
    return 0;
}
