// A layout engine for pagination tests with round numbers: lines break at
// line feeds only, every line is 2 x size high with its baseline at 1.5 x
// size, every character is one glyph 0.5 x size wide.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pdf/text_layout.h"
#include "tests/pdf/fake_face.h"

namespace wendle::testing {

// The constructor splits the text once into starts_ and ends_, two parallel lists with one entry
// per line; measuring, drawing and hit-testing all work from them.
class FakeLayout final : public TextLayout {
public:
    // The loop runs one step past the last character to close the last line: "ab\nc" gives starts
    // 0, 3 and ends 2, 4. Empty text still makes one empty line, and a line feed at the end adds
    // one.
    FakeLayout(std::u16string_view text, float size, const FontFace& face) : text_(text), size_(size), face_(face) {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= text_.size(); ++i) {
            if (i == text_.size() || text_[i] == u'\n') {
                starts_.push_back(start);
                ends_.push_back(i);
                start = i + 1;
            }
        }
    }
    // Styles are accepted and dropped, so they change neither the measures nor the drawing.
    void SetFontWeight(TextRange, std::int32_t) override {}
    void SetItalic(TextRange) override {}
    void SetStrikethrough(TextRange) override {}
    void SetUnderline(TextRange) override {}
    void SetFontFamily(TextRange, std::u16string_view) override {}
    void SetDrawingEffect(TextRange, const TextEffect*) override {}

    // A length is one more than the characters shown, the place of the line feed: "ab\nc" gives 3
    // and 2.
    std::vector<LineMetrics> GetLineMetrics() override {
        std::vector<LineMetrics> lines;
        for (std::size_t i = 0; i < starts_.size(); ++i)
            lines.push_back(LineMetrics{static_cast<std::uint32_t>(ends_[i] - starts_[i] + 1), 2 * size_, 1.5f * size_});
        return lines;
    }
    // Draws all lines whatever band the context asks for. At size 10 the baselines lie at y + 15,
    // y + 35 and so on; an empty line still makes a call, with no glyphs.
    void Draw(const DrawContext& context, TextRenderer& renderer, float x, float y) override {
        for (std::size_t i = 0; i < starts_.size(); ++i) {
            const std::u16string_view line = std::u16string_view(text_).substr(starts_[i], ends_[i] - starts_[i]);
            // The UTF-16 code unit itself serves as the glyph index, so a surrogate pair becomes
            // two glyphs.
            std::vector<std::uint16_t> glyphs(line.begin(), line.end());
            std::vector<float> advances(line.size(), size_ / 2);
            std::vector<std::uint16_t> clusters(line.size());
            for (std::size_t c = 0; c < clusters.size(); ++c) clusters[c] = static_cast<std::uint16_t>(c);
            const GlyphRun run{&face_, size_, glyphs, advances, {}, 0};
            const GlyphRunDescription description{line, clusters};
            renderer.DrawGlyphRun(context, x, y + 2 * size_ * static_cast<float>(i) + 1.5f * size_, run,
                                  &description, nullptr);
        }
    }
    // Cuts the range at each line's ends. At size 10, range {1, 3} of "ab\ncd" gives a box 5 wide
    // at x + 5, y for "b" and one 5 wide at x, y + 20 for "c"; the line feed gets no width.
    std::vector<HitTestRect> HitTestTextRange(TextRange range, float x, float y) override {
        std::vector<HitTestRect> rects;
        for (std::size_t i = 0; i < starts_.size(); ++i) {
            const std::size_t from = std::max<std::size_t>(range.start, starts_[i]);
            const std::size_t to = std::min<std::size_t>(range.start + range.length, ends_[i]);
            // Lines outside the range end here, as does an empty range, which yields no boxes.
            if (from >= to) continue;
            rects.push_back(HitTestRect{x + static_cast<float>(from - starts_[i]) * size_ / 2,
                                        y + 2 * size_ * static_cast<float>(i),
                                        static_cast<float>(to - from) * size_ / 2, 2 * size_});
        }
        return rects;
    }

private:
    std::u16string text_;
    float size_;
    // Not owned: the face must outlive the layout.
    const FontFace& face_;
    std::vector<std::size_t> starts_;
    std::vector<std::size_t> ends_;
};

class FakeTextSystem final : public TextSystem {
public:
    // Layouts made this way refer to own_, so the system must outlive them. With the other
    // constructor only the face passed in has to.
    FakeTextSystem() : face_(own_) {}
    // Hands out face, as systems that share their faces do.
    explicit FakeTextSystem(const FontFace& face) : face_(face) {}

    // The size limits are ignored, and of the format only the size is used.
    std::unique_ptr<TextLayout> CreateTextLayout(std::u16string_view text, const TextFormat& format, float,
                                                 float) override {
        return std::make_unique<FakeLayout>(text, format.size, face_);
    }

private:
    FakeFace own_;
    const FontFace& face_;
};

}  // namespace wendle::testing
