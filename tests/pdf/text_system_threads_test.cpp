// Text systems used on several threads at once, as the PDF export lays out
// upcoming blocks on workers.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "pdf/pdf_page.h"
#include "pdf/text_layout.h"
#include "tests/pdf/body_format.h"
#include "tests/pdf/draw_log.h"

namespace wendle {
namespace {

// Latin with kerning pairs, a tab, bold, italic (synthetic where the family
// has none), a monospace run, Hebrew and a character no face may have.
const std::u16string MixedText =
    u"AVTo Wendle\tbold italic code \u05E9\u05DC\u05D5\u05DD \u4E2D\u6587 \U0001F600 end of the line, "
    u"and a second line that wraps somewhere";

std::vector<testing::DrawCall> DrawMixed(TextSystem& system) {
    const auto layout = system.CreateTextLayout(MixedText, testing::BodyFormat(), 200, 1000);
    layout->SetFontWeight(TextRange{12, 4}, 700);
    layout->SetItalic(TextRange{17, 6});
    layout->SetFontFamily(TextRange{24, 4}, u"Consolas");
    layout->SetUnderline(TextRange{17, 11});
    Page page;
    testing::DrawLog log;
    layout->Draw(DrawContext{&page, -1000, 100000}, log, 5, 7);
    return log.calls;
}

// Two systems, each on a thread of its own at the same time, draw the same
// text alike, and with the same faces: a PDF drawn from both embeds a font
// once.
TEST(TextSystemThreads, SystemsOnTwoThreadsShareFaces) {
    if (ConcurrentTextSystems() < 2) GTEST_SKIP() << "one text system at a time here";
    std::vector<testing::DrawCall> drawn[2];
    {
        std::vector<std::thread> threads;
        for (auto& calls : drawn) {
            threads.emplace_back([&calls] {
                const auto system = CreateTextSystem();
                for (int i = 0; i < 20; ++i) calls = DrawMixed(*system);
            });
        }
        for (std::thread& thread : threads) thread.join();
    }
    ASSERT_GT(drawn[0].size(), 3u);
    EXPECT_EQ(drawn[0], drawn[1]);
    // The systems are gone; their faces still measure and draw.
    for (const testing::DrawCall& call : drawn[0]) {
        if (call.kind != testing::DrawCall::Glyphs) continue;
        ASSERT_NE(call.face, nullptr);
        EXPECT_GT(call.face->DesignUnitsPerEm(), 0);
        EXPECT_GE(call.face->AdvanceWidth(call.indices.front()), 0);
    }
}

}  // namespace
}  // namespace wendle
