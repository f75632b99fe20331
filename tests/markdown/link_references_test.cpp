/*
 * Checks the table of link definitions through its order of use: add the definitions, call Finish,
 * then look labels up. Labels are added here in lower case with single spaces, while lookups may
 * differ in letter case and outer whitespace. The tests cover labels with colliding hash bits,
 * repeated labels, shared destinations and a large table.
 */
#include "markdown/link_references.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/markdown/model_text.h"

namespace wendle {
namespace {

std::u16string Number(int value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// The "(none)" keeps a missing label apart from one defined with an empty destination, which gives
// "".
std::string DestinationOf(const LinkReferences& references, std::u16string_view label) {
    const LinkDestination* found = references.Find(label);
    return found != nullptr ? test::Utf8(found->text.view()) : "(none)";
}

TEST(LinkReferences, LabelsWithEqualHashBitsAreToldApartByText) {
    // Both labels have the same high half of their LabelHash and the same low
    // six bits, so they share the check and the probe chain of a small table.
    const std::uint64_t first = LabelHash::Of(u"xkhaayu");
    const std::uint64_t second = LabelHash::Of(u"cxezyqc");
    // These guard the premise. If LabelHash changes, they fail and a new pair of labels is needed;
    // without them the test could pass with no collision at all. The full hashes still differ,
    // somewhere in bits 6 to 31.
    ASSERT_EQ(first >> 32, second >> 32);
    ASSERT_EQ(first & 63, second & 63);
    ASSERT_NE(first, second);

    LinkReferences references;
    references.Add(u"xkhaayu", u"/x");
    references.Add(u"cxezyqc", u"/c");
    references.Finish();
    EXPECT_EQ(DestinationOf(references, u"xkhaayu"), "/x");
    EXPECT_EQ(DestinationOf(references, u"cxezyqc"), "/c");
    EXPECT_EQ(DestinationOf(references, u"XKHAAYU"), "/x");
    EXPECT_EQ(DestinationOf(references, u" CxezYqc "), "/c");
    EXPECT_EQ(DestinationOf(references, u"agnurcb"), "(none)");
}

TEST(LinkReferences, FirstDefinitionWinsAndEqualDestinationsAreShared) {
    LinkReferences references;
    references.Add(u"a", u"/one");
    references.Add(u"a", u"/two");
    references.Add(u"b", u"/one");
    references.Add(u"c", u"/three");
    references.Finish();
    EXPECT_EQ(DestinationOf(references, u"A"), "/one");
    // Pointers are compared, not texts: "a" and "b" must lead to the same stored destination.
    EXPECT_EQ(references.Find(u"a"), references.Find(u"b"));
    EXPECT_NE(references.Find(u"a"), references.Find(u"c"));
    EXPECT_EQ(references.longestLabel(), 1U);
}

TEST(LinkReferences, ManyDefinitions) {
    LinkReferences references;
    constexpr int kCount = 5000;
    for (int i = 0; i < kCount; ++i) {
        const std::u16string number = Number(i);
        // Every third definition repeats an earlier destination.
        references.Add(u"label " + number, u"/target/" + Number(i % 3 == 2 ? i - 1 : i));
    }
    references.Finish();
    for (int i = 0; i < kCount; ++i) {
        const std::string expected = "/target/" + std::to_string(i % 3 == 2 ? i - 1 : i);
        ASSERT_EQ(DestinationOf(references, u"Label " + Number(i)), expected) << i;
    }
    // For i = 2 the remainder is 2, so label 2 was added with /target/1, the destination of label
    // 1, and both must give one pointer.
    EXPECT_EQ(references.Find(u"label 1"), references.Find(u"label 2"));
    EXPECT_EQ(DestinationOf(references, u"label 5000"), "(none)");
}

}  // namespace
}  // namespace wendle
