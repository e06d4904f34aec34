// The SAX layer against hostile documents: nesting a million levels deep, and entity expansion
// that grows by repetition rather than by nesting.
#include <gtest/gtest.h>

#include <string>

#include "XelUtils.h"

namespace {

int g_live = 0;

// Takes every element and adds one of its kind for the nested ones; counts live handlers.
class TakeAll : public ElementHandler {
 public:
  TakeAll() { ++g_live; }
  ~TakeAll() override { --g_live; }
  bool HandleElement(const char*, const SAXAttributes&, const SAXLocator&) override {
    AddHandler(new TakeAll);
    return true;
  }
};

std::string Nested(int depth) {
  std::string doc;
  doc.reserve(static_cast<std::size_t>(depth) * 7);
  for (int i = 0; i < depth; ++i) doc += "<a>";
  for (int i = 0; i < depth; ++i) doc += "</a>";
  return doc;
}

TEST(SaxHardening, MillionLevelsAreRefusedAtTheLimit) {
  const std::string doc = Nested(1000000);
  for (std::size_t piece : {std::size_t{0}, std::size_t{1} << 16}) {
    SCOPED_TRACE(piece);
    {
      SAXContentHandlerImpl reader(new TopHandler(new TakeAll));
      const int status =
          piece == 0 ? reader.Parse(doc) : reader.ParseInPieces(doc.data(), doc.size(), piece);
      EXPECT_EQ(status, SAX_TOO_DEEP);
      EXPECT_NE(reader.ErrorMessage(), "");
      // One handler per level taken, and one added below the deepest: all alive until the
      // reader goes.
      EXPECT_EQ(g_live, SAXContentHandlerImpl::kMaxDepth + 1);
    }
    EXPECT_EQ(g_live, 0);
  }
}

// One entity of 100 kB referenced a thousand times expands to 100 MB without any nesting of
// entities; the expansion limit refuses it as it refuses nested ones.
TEST(SaxHardening, RepeatedLargeEntityIsRefused) {
  std::string doc = "<!DOCTYPE d [<!ENTITY big \"" + std::string(100000, 'x') + "\">]><d>";
  for (int i = 0; i < 1000; ++i) doc += "&big;";
  doc += "</d>";
  std::size_t delivered = 0;
  class Counting : public ElementHandler {
   public:
    explicit Counting(std::size_t& count) : count_(count) {}
    bool HandleElement(const char*, const SAXAttributes&, const SAXLocator&) override {
      return true;
    }
    void HandleText(const char*, std::size_t length) override { count_ += length; }

   private:
    std::size_t& count_;
  };
  SAXContentHandlerImpl reader(new TopHandler(new Counting(delivered)));
  EXPECT_EQ(reader.Parse(doc), SAX_MALFORMED);
  EXPECT_NE(reader.ErrorMessage(), "");
  EXPECT_LT(delivered, std::size_t{100} << 20);
}

}  // namespace
