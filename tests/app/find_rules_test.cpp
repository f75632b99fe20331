/*
 * These tests pin the search rules as plain functions of text and offsets, with no window
 * involved. They cover which selection may seed a search, which two ranges a search walks, and how
 * a failed search is worded. A range whose start lies above its end is walked backwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/find_rules.h"

namespace wendle {
namespace {

TEST(FindRules, SeedsFromASelectionWithinOneLine) {
    const std::u16string text = u"alpha beta\rgamma";
    // Offsets are half-open: 6 to 10 covers the four letters of beta and stops before the carriage
    // return at 10.
    EXPECT_EQ(FindSeed(text, 6, 10), u"beta");
    EXPECT_EQ(FindSeed(text, 6, 6), std::nullopt);    // nothing selected
    EXPECT_EQ(FindSeed(text, 6, 12), std::nullopt);   // spans two lines
    EXPECT_EQ(FindSeed(u"a\nb", 0, 3), std::nullopt);
    const std::u16string longLine(300, u'x');
    EXPECT_EQ(FindSeed(longLine, 0, 255), std::u16string(255, u'x'));
    EXPECT_EQ(FindSeed(longLine, 0, 256), std::nullopt);  // no room for the terminator
    EXPECT_EQ(FindSeed(text, 14, 20), u"ma");             // clipped at the end of the text
}

TEST(FindRules, SearchesOnceFromTheStartThenWraps) {
    struct Case {
        const char* what;
        SearchDirection direction;
        std::int32_t start;
        SearchRange first;
        SearchRange wrap;
    };
    // Selection 4-7 in a text of 20 characters.
    const Case cases[]{
        {"down continues after the selection, wraps from the top", SearchDirection::Down, -1, {7, -1}, {0, 7}},
        {"up continues before the selection, wraps from the end", SearchDirection::Up, -1, {4, 0}, {20, 4}},
        {"an explicit start", SearchDirection::Down, 0, {0, -1}, {0, 0}},
        {"up from the very start wraps over everything", SearchDirection::Up, 0, {0, 0}, {20, 0}},
    };
    for (const Case& c : cases) {
        // A start of -1 means none was given, so the plan works from the selection; 0 is a real
        // position and overrides it.
        const SearchPlan plan = PlanSearch(c.direction, c.start, 4, 7, 20);
        EXPECT_EQ(plan.first, c.first) << c.what;
        EXPECT_EQ(plan.wrap, c.wrap) << c.what;
    }
}

TEST(FindRules, NoMatchesQuotesTheSearchText) {
    EXPECT_EQ(NoMatchesText(u"beta"), u"No matches for \u201Cbeta\u201D.");
}

}  // namespace
}  // namespace wendle
