#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "text/hash_index.h"

namespace wendle {
namespace {

// Keys whose hashes collide in every bit, and others that share only the
// bits a slot's position uses, so that the index must ask matches; enough of
// them to grow it several times. Every key is found as the entry it was
// added as, also after growing.
template <typename Index>
void CheckCollidingKeys() {
    std::vector<std::string> keys;
    const auto hashOf = [](std::size_t i) -> std::uint64_t {
        if (i % 3 == 0) return 42;                        // all the same
        if (i % 3 == 1) return (std::uint64_t{i} << 32) | 7;  // same position
        return HashUnits(std::string_view(std::to_string(i)));
    };
    Index index;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < 3000; ++i) {
            const std::string key = std::to_string(i);
            if (round == 0) keys.push_back(key);
            const auto next = static_cast<std::uint32_t>(i);
            const std::uint32_t got = index.FindOrAdd(
                hashOf(i), round == 0 ? next : 99999, [&](std::uint32_t entry) { return keys[entry] == key; },
                [&](std::uint32_t entry) { return hashOf(entry); });
            ASSERT_EQ(got, next) << "round " << round << ", key " << key;
        }
    }
    EXPECT_EQ(index.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(index.Find(hashOf(i), [&](std::uint32_t entry) { return keys[entry] == keys[i]; }), i);
    }
    EXPECT_EQ(index.Find(42, [](std::uint32_t) { return false; }), Index::None);
}

TEST(HashIndex, FindsCollidingKeysAfterGrowing) {
    CheckCollidingKeys<HashIndex>();
    CheckCollidingKeys<CheckedHashIndex>();
}

TEST(HashIndex, HashesCodeUnitsOfAnyWidthAlike) {
    // Byte and UTF-16 texts of the same units hash the same: one hash.
    EXPECT_EQ(HashUnits(std::string_view("link1")), HashUnits(std::u16string_view(u"link1")));
    EXPECT_EQ(HashUnits(std::string_view("")), HashBasis);
    EXPECT_NE(HashUnits(std::string_view("\xE9")), HashUnits(std::string_view("\x01")));
    EXPECT_EQ(HashUnits(std::string_view("a")), (HashBasis ^ 0x61) * 1099511628211ULL);
}

}  // namespace
}  // namespace wendle
