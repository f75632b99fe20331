/*
 * Checks NormalizeLineEndings: in "a\r\r\nb\n" the first CR stands alone and the second pairs with
 * LF, giving two line feeds.
 */
#include "text/line_endings.h"

#include <gtest/gtest.h>

namespace wendle {
namespace {

TEST(NormalizeLineEndings, CrLfAndLoneCr) {
    EXPECT_EQ(NormalizeLineEndings(u"a\r\r\nb\n"), u"a\n\nb\n");
    EXPECT_EQ(NormalizeLineEndings(u"\r"), u"\n");
    EXPECT_EQ(NormalizeLineEndings(u"\n\r\n\r"), u"\n\n\n");
    EXPECT_EQ(NormalizeLineEndings(u""), u"");
}

}  // namespace
}  // namespace wendle
