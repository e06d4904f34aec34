// The list order of restored backups compared with a plain front-to-back walk on randomised
// documents: shuffled, repeated, missing and odd positions, elements with and without children,
// several top-level elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "CollectionTestSupport.h"

namespace colltest {
namespace {

constexpr int kGroups = 12;
constexpr int kLeaves = 40;

std::string ModelText() {
  std::string text = "<Model name=\"R\">";
  for (int g = 0; g < kGroups; ++g) {
    text += "<Node name=\"g" + std::to_string(g) + "\">";
    for (int c = 0; c < kLeaves; ++c) text += "<Node name=\"c" + std::to_string(c) + "\"/>";
    text += "</Node>";
  }
  return text + "</Model>";
}

// The reading order of LinkByLoc done the plain way: a list walked from the front for every
// element, as the backup format describes it.
class PlainList {
 public:
  struct Item {
    std::string path;
    int loc;
  };
  using Position = std::list<Item>::iterator;

  // Returns where the item went (end() when it is not linked).
  Position LinkByLoc(const std::string& path, int loc) {
    if (loc == -1) return items_.end();
    if (loc == -2 || items_.empty()) return items_.insert(items_.end(), Item{path, loc});
    if (loc < items_.front().loc) return items_.insert(items_.begin(), Item{path, loc});
    Position x = items_.begin();
    for (Position next = std::next(x); next != items_.end() && next->loc != -2 && next->loc < loc;
         ++next) {
      x = next;
    }
    return items_.insert(std::next(x), Item{path, loc});
  }
  void Unlink(Position p) { items_.erase(p); }
  void Clear() { items_.clear(); }
  Position None() { return items_.end(); }

  std::string Text() const {
    std::string text;
    for (const Item& item : items_) text += (text.empty() ? "" : " ") + item.path;
    return text;
  }
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  std::list<Item> items_;
};

// One random document and the order the plain walk gives it.
struct RandomBackup {
  std::string text;
  std::string expected;
  int count = 0;
};

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  RandomBackup Make(int size) {
    RandomBackup out;
    PlainList plain;
    std::string body;
    const int tops = Chance(10) ? 2 : 1;
    for (int t = 0; t < tops; ++t) {
      plain.Clear();  // a later top-level element replaces the earlier tree
      std::string rootLoc;
      const int root = Loc(size, rootLoc);
      PlainList::Position rootAt = plain.LinkByLoc("R", root);
      int rootState = root;
      body += "<Pathnode id=\"R\"" + rootLoc + ">";
      std::vector<int> groups(kGroups);
      for (int g = 0; g < kGroups; ++g) groups[g] = g;
      std::shuffle(groups.begin(), groups.end(), random_);
      groups.resize(1 + Below(kGroups));
      for (int g : groups) {
        const std::string group = "g" + std::to_string(g);
        std::string groupLoc;
        const int gl = Loc(size, groupLoc);
        PlainList::Position groupAt = plain.LinkByLoc("R." + group, gl);
        int groupState = gl;
        Child(plain, rootAt, rootState);
        body += "<Pathnode id=\"" + group + "\"" + groupLoc + ">";
        std::vector<int> leaves(kLeaves);
        for (int c = 0; c < kLeaves; ++c) leaves[c] = c;
        std::shuffle(leaves.begin(), leaves.end(), random_);
        leaves.resize(Below(1 + std::min(kLeaves, size / kGroups + 2)));
        for (int c : leaves) {
          const std::string leaf = "c" + std::to_string(c);
          std::string leafLoc;
          plain.LinkByLoc("R." + group + "." + leaf, Loc(size, leafLoc));
          Child(plain, groupAt, groupState);
          body += "<Pathnode id=\"" + leaf + "\"" + leafLoc + "/>";
        }
        body += "</Pathnode>";
      }
      body += "</Pathnode>";
    }
    out.text = "<CollectionBackup>" + body + "</CollectionBackup>";
    out.expected = plain.Text();
    out.count = plain.Count();
    return out;
  }

 private:
  int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }

  // A random loc attribute: mostly positions (repeats likely), often none, sometimes odd ones.
  int Loc(int size, std::string& attribute) {
    const int roll = Below(100);
    int loc;
    if (roll < 30) {
      attribute.clear();
      return -2;
    }
    if (roll < 34) {
      loc = -1;
    } else if (roll < 37) {
      loc = -2;
    } else if (roll < 40) {
      loc = -3 - Below(5);
    } else {
      loc = Below(size + 1);
    }
    attribute = " loc=\"" + std::to_string(loc) + "\"";
    return loc;
  }

  // A child was read inside an element: one selected without position stops being selected.
  static void Child(PlainList& plain, PlainList::Position& at, int& state) {
    if (state != -2) return;
    plain.Unlink(at);
    at = plain.None();
    state = -1;
  }

  std::mt19937 random_;
};

class LinkByLocTest : public CollectionTest {
 protected:
  void SetUp() override {
    CollectionTest::SetUp();
    Load(ModelText());
  }
};

TEST_F(LinkByLocTest, RestoredOrderMatchesThePlainWalk) {
  IteratorPtr anchor = At("");
  for (unsigned seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Generator generator(seed);
    const RandomBackup backup = generator.Make(seed % 4 == 0 ? 400 : 40);
    CollectionPtr c = Empty();
    ASSERT_EQ(c->Restore(anchor.get(), backup.text.c_str()), 0) << backup.text;
    EXPECT_EQ(c->GetCount(), backup.count);
    EXPECT_EQ(Selection(*c), backup.expected) << backup.text;
  }
}

TEST_F(LinkByLocTest, WrittenPositionsReadBackInTheSameOrder) {
  // Backups written by the library hold each position once: the order must survive exactly.
  std::mt19937 random(7);
  IteratorPtr anchor = At("");
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::string> paths;
    for (int g = 0; g < kGroups; ++g) {
      for (int c = 0; c < kLeaves; ++c) {
        if (random() % 3 == 0) paths.push_back("g" + std::to_string(g) + ".c" + std::to_string(c));
      }
    }
    std::shuffle(paths.begin(), paths.end(), random);
    CollectionPtr original = Of(paths);
    CollectionPtr back = Empty();
    ASSERT_EQ(back->Restore(anchor.get(), BackupOf(*original).c_str()), 0);
    EXPECT_EQ(Selection(*back), Selection(*original));
  }
}

}  // namespace
}  // namespace colltest
