#include "text/find_unit.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace wendle {
namespace {

// The searches read blocks of units, the last one ending at the end: a
// target at every position of texts of every length up to three blocks, and
// none, is found where it is and nowhere past the end.
TEST(FindUnit, FindsTheFirstTargetAtEveryPositionAndLength) {
    for (std::size_t length = 0; length <= 40; ++length) {
        // One more unit after the view, a target that must not be found.
        std::u16string text(length + 1, u'a');
        text[length] = u'\n';
        const char16_t* const begin = text.data();
        const char16_t* const end = begin + length;
        EXPECT_EQ(FindUnit(begin, end, u'\n'), end) << length;
        for (std::size_t at = 0; at < length; ++at) {
            text[at] = u'\n';
            if (at + 2 < length) text[at + 2] = u'\n';  // a later one is not the first
            EXPECT_EQ(FindUnit(begin, end, u'\n') - begin, static_cast<std::ptrdiff_t>(at))
                << length << " " << at;
            EXPECT_EQ(FindUnit(begin + at + 1, end, u'\n') - begin,
                      static_cast<std::ptrdiff_t>(at + 2 < length ? at + 2 : length))
                << length << " " << at;
            text.assign(length, u'a');
            text += u'\n';
        }
    }
}

TEST(SkipUnit, FindsTheEndOfARunAtEveryPositionAndLength) {
    for (std::size_t length = 0; length <= 40; ++length) {
        std::u16string text(length + 1, u'`');
        text[length] = u'`';
        const char16_t* const begin = text.data();
        const char16_t* const end = begin + length;
        EXPECT_EQ(SkipUnit(begin, end, u'`'), end) << length;
        for (std::size_t at = 0; at < length; ++at) {
            text[at] = u'x';
            EXPECT_EQ(SkipUnit(begin, end, u'`') - begin, static_cast<std::ptrdiff_t>(at))
                << length << " " << at;
            text[at] = u'`';
        }
    }
}

}  // namespace
}  // namespace wendle
