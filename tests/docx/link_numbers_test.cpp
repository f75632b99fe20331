#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "docx/link_numbers.h"

namespace wendle {
namespace {

// Enough targets to grow the table several times, many of them alike but for
// one unit or their length, added twice over; a std::map gives the order. The
// targets share a long prefix, or none.
void CheckNumbersAndOrder(bool accentSome) {
    LinkNumbers links;
    std::map<std::u16string, int> expected;
    const auto target = [accentSome](int i) {
        std::u16string text = u"https://example.com/";
        for (const char ch : std::to_string(i * 7919 % 20000)) text += static_cast<char16_t>(ch);
        if (i % 3 == 0) text += u'\xFFFF';  // sorts after every ASCII unit
        if (accentSome && i % 5 == 0) text.insert(0, 1, u'\x00E9');
        return text;
    };
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 20000; ++i) {
            const std::u16string text = target(i);
            const int next = static_cast<int>(expected.size()) + 1;
            EXPECT_EQ(links.Add(text), expected.emplace(text, next).first->second);
        }
    }
    ASSERT_EQ(links.size(), expected.size());
    for (const auto& [text, number] : expected) {
        EXPECT_EQ(links.Find(text), number);
        EXPECT_EQ(links.Target(number), text);
    }
    const auto sorted = links.ByTarget();
    ASSERT_EQ(sorted.size(), expected.size());
    auto want = expected.begin();
    for (const auto& [text, number] : sorted) {
        EXPECT_EQ(text, want->first);
        EXPECT_EQ(number, want->second);
        ++want;
    }
    EXPECT_EQ(links.Find(u"https://example.com/"), 0);
}

TEST(LinkNumbers, NumbersByFirstUseAndSortsByTarget) {
    CheckNumbersAndOrder(false);
    CheckNumbersAndOrder(true);
    EXPECT_EQ(LinkNumbers().Find(u"x"), 0);
    EXPECT_TRUE(LinkNumbers().ByTarget().empty());
    LinkNumbers one;
    one.Add(u"a");
    one.Add(u"ab");
    one.Add(u"");
    const std::vector<std::pair<std::u16string_view, int>> byTarget{{u"", 3}, {u"a", 1}, {u"ab", 2}};
    EXPECT_EQ(one.ByTarget(), byTarget);
}

}  // namespace
}  // namespace wendle
