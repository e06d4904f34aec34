// The node multiset behind the revisit check: after any run of additions and removals it must
// count exactly what a plain map counts, or the check would miss a repeated node.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "iterator/EntryCounts.h"

namespace itertest {
namespace {

TEST(EntryCountsTest, CountsAsAMapDoesThroughGrowthAndRemovals) {
  std::vector<char> storage(4096);  // distinct addresses, dense enough to collide in the table
  std::mt19937 random(12345);
  for (std::size_t keys : {5u, 40u, 700u, 4096u}) {
    SCOPED_TRACE(keys);
    fi::core::EntryCounts counts;
    std::map<const void*, std::uint32_t> expected;
    std::uniform_int_distribution<std::size_t> pick(0, keys - 1);
    for (int step = 0; step < 40000; ++step) {
      const void* key = &storage[pick(random)];
      // Grow for the first half, then mostly shrink, so that removals shift long runs.
      const bool add = random() % 100 < (step < 20000 ? 70u : 30u);
      if (add) {
        counts.Add(key);
        ++expected[key];
      } else {
        counts.Remove(key);  // a key that is not there is ignored
        auto found = expected.find(key);
        if (found != expected.end() && --found->second == 0) expected.erase(found);
      }
      if (step % 997 == 0) {
        for (std::size_t i = 0; i < keys; ++i) {
          auto found = expected.find(&storage[i]);
          ASSERT_EQ(counts.Count(&storage[i]), found == expected.end() ? 0u : found->second)
              << "step " << step << ", key " << i;
        }
      }
    }
    for (const auto& [key, count] : expected) EXPECT_EQ(counts.Count(key), count);
  }
}

TEST(EntryCountsTest, EmptyAndSwapped) {
  int a = 0;
  int b = 0;
  fi::core::EntryCounts counts;
  EXPECT_EQ(counts.Count(&a), 0u);
  counts.Remove(&a);
  counts.Add(&a);
  counts.Add(&a);
  fi::core::EntryCounts other;
  other.Add(&b);
  counts.Swap(other);
  EXPECT_EQ(counts.Count(&a), 0u);
  EXPECT_EQ(counts.Count(&b), 1u);
  EXPECT_EQ(other.Count(&a), 2u);
}

}  // namespace
}  // namespace itertest
