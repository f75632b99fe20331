// A family the system lacks is named in the error, from the format and from
// a range alike, rather than failing later with a code when lines are
// measured. (The tests' own Wine prefix maps Segoe UI and Consolas to
// installed faces, wine_fonts.cpp; a default prefix has neither.)
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "pdf/text_layout.h"
#include "tests/pdf/body_format.h"

namespace wendle {
namespace {

constexpr std::u16string_view Missing = u"Wendle Missing Face";
constexpr const char* MissingMessage = "The font Wendle Missing Face is not installed.";

std::string ErrorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

TEST(MissingFont, IsNamedByTheFormatOrTheRange) {
    const auto system = CreateTextSystem();
    TextFormat format = testing::BodyFormat();
    format.family = Missing;
    EXPECT_EQ(ErrorOf([&] { system->CreateTextLayout(u"text", format, 300, 1e6f)->GetLineMetrics(); }),
              MissingMessage);

    // Code in a family the system lacks, in a body the system has; the
    // installed families still lay out after a failure.
    const auto layout = system->CreateTextLayout(u"some code", testing::BodyFormat(), 300, 1e6f);
    EXPECT_EQ(ErrorOf([&] {
                  layout->SetFontFamily(TextRange{5, 4}, Missing);
                  layout->GetLineMetrics();
              }),
              MissingMessage);
    const auto installed = system->CreateTextLayout(u"some code", testing::BodyFormat(), 300, 1e6f);
    installed->SetFontFamily(TextRange{5, 4}, u"Consolas");
    EXPECT_EQ(installed->GetLineMetrics().size(), 1u);
}

}  // namespace
}  // namespace wendle
