// The SAX framework: routing of elements, text and ends through the handler chain, attributes,
// failures with their status, message and line, byte-transparent reading, entity safety,
// exceptions from handlers and the nesting limit.
#include <unistd.h>

#include <cstdio>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "XelUtils.h"

namespace {

using Events = std::vector<std::string>;

// Where a Recorder throws, and what.
enum class Throw { kNone, kRuntime, kBadAlloc, kInt };

// What a Recorder takes and which handlers it adds for the elements nested in a taken one.
struct Plan {
  std::string label;
  std::set<std::string> accepts;
  std::vector<Plan> nested;
  int addLimit = -1;  // add the nested handlers for the first addLimit takes only (-1: always)
  std::string throwIn;  // operation that throws: "element", "text", "end", "extra"
  Throw what = Throw::kNone;
};

// A Recorder that takes the elements named in accepts and adds the nested handlers.
Plan Takes(std::string label, std::set<std::string> accepts, std::vector<Plan> nested = {}) {
  Plan plan;
  plan.label = std::move(label);
  plan.accepts = std::move(accepts);
  plan.nested = std::move(nested);
  return plan;
}

int g_liveHandlers = 0;

// Counts live handlers so that tests can prove every handler was destroyed.
class Counted : public ElementHandler {
 public:
  Counted() { ++g_liveHandlers; }
  ~Counted() override { --g_liveHandlers; }
};

void Raise(Throw what) {
  switch (what) {
    case Throw::kRuntime:
      throw std::runtime_error("boom");
    case Throw::kBadAlloc:
      throw std::bad_alloc();
    case Throw::kInt:
      throw 7;
    case Throw::kNone:
      break;
  }
}

// Writes every event it sees into the shared list: "label+Name a=1" for a taken element,
// "label-Name[text]" for its end with the text gathered in between, "label!Name" for an
// element nobody took, "label error N" for a failure at line N.
class Recorder : public Counted {
 public:
  Recorder(const Plan& plan, Events& events) : plan_(plan), events_(events) {}

  bool HandleElement(const char* name, const SAXAttributes& attributes,
                     const SAXLocator&) override {
    if (plan_.accepts.count(name) == 0) return false;
    std::string event = plan_.label + "+" + name;
    for (int i = 0; i < attributes.Count(); ++i) {
      event += std::string(" ") + attributes.Name(i) + "=" + attributes.Value(i);
    }
    events_.push_back(event);
    text_.clear();
    if (plan_.addLimit < 0 || takes_ < plan_.addLimit) {
      for (const Plan& nested : plan_.nested) AddHandler(new Recorder(nested, events_));
    }
    ++takes_;
    Maybe("element");
    return true;
  }
  void HandleText(const char* text, std::size_t length) override {
    text_.append(text, length);
    Maybe("text");
  }
  void HandleEndElement(const char* name) override {
    events_.push_back(plan_.label + "-" + name + (text_.empty() ? "" : "[" + text_ + "]"));
    text_.clear();
    Maybe("end");
  }
  void ExtraElement(const char* name, const SAXAttributes&, const SAXLocator&) override {
    events_.push_back(plan_.label + "!" + name);
    Maybe("extra");
  }
  void SevereError(const char*, const SAXLocator& at) override {
    events_.push_back(plan_.label + " error " + std::to_string(at.line));
  }

 private:
  void Maybe(const char* operation) {
    if (plan_.throwIn == operation) Raise(plan_.what);
  }

  Plan plan_;
  Events& events_;
  std::string text_;
  int takes_ = 0;
};

class RecordingTop : public TopHandler {
 public:
  RecordingTop(ElementHandler* first, Events& events) : TopHandler(first), events_(events) {}
  void ExtraElement(const char* name, const SAXAttributes&, const SAXLocator&) override {
    events_.push_back(std::string("top!") + name);
  }
  void SevereError(const char*, const SAXLocator& at) override {
    events_.push_back("top error " + std::to_string(at.line));
  }

 private:
  Events& events_;
};

struct Outcome {
  int status = -1;
  Events events;
  std::string message;
  int line = 0;
};

// Parses doc with a fresh chain whose first handler follows plan; pieceSize 0 feeds it whole.
Outcome ParseWith(const std::string& doc, const Plan& plan, std::size_t pieceSize = 0) {
  Outcome out;
  {
    SAXContentHandlerImpl reader(new RecordingTop(new Recorder(plan, out.events), out.events));
    out.status = pieceSize == 0 ? reader.Parse(doc)
                                : reader.ParseInPieces(doc.data(), doc.size(), pieceSize);
    out.message = reader.ErrorMessage();
    out.line = reader.ErrorLine();
  }
  return out;
}

// Parses whole and in small pieces; the events must not depend on how the text arrives.
Outcome RunAllWays(const std::string& doc, const Plan& plan) {
  Outcome whole = ParseWith(doc, plan);
  for (std::size_t piece : {1, 3}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    Outcome pieces = ParseWith(doc, plan, piece);
    EXPECT_EQ(pieces.status, whole.status);
    EXPECT_EQ(pieces.events, whole.events);
    EXPECT_EQ(pieces.line, whole.line);
  }
  return whole;
}

class SaxTest : public testing::Test {
 protected:
  void SetUp() override { g_liveHandlers = 0; }
  void TearDown() override { EXPECT_EQ(g_liveHandlers, 0) << "handlers leaked"; }
};

// <Root> takes <Item>s, which take <Sub>s; <Other> is taken by nobody.
Plan PlantPlan() {
  Plan sub = Takes("sub", {"Sub"});
  Plan item = Takes("item", {"Item"}, {sub});
  return Takes("root", {"Root"}, {item});
}

TEST_F(SaxTest, RoutesTakenNestedAndSkippedElements) {
  const std::string doc =
      "<?xml version=\"1.0\"?>\n"
      "<Root a=\"1\">\n"
      "  <Item b=\"2\" c=\"3\">x<Sub>y</Sub>z</Item>\n"
      "  <Other><Item>inside a skipped subtree</Item></Other>\n"
      "  <Item/>\n"
      "</Root>\n";
  const Outcome out = RunAllWays(doc, PlantPlan());
  EXPECT_EQ(out.status, SAX_OK);
  const Events expected = {
      "root+Root a=1",
      "item+Item b=2 c=3",
      "sub+Sub",
      "sub-Sub[y]",
      "item-Item[xz]",
      "root!Other",
      "item+Item",
      "item-Item",
      "root-Root[\n  \n  \n  \n]",
  };
  EXPECT_EQ(out.events, expected);
  EXPECT_EQ(out.message, "");
  EXPECT_EQ(out.line, 0);
}

TEST_F(SaxTest, FirstCandidateInAddedOrderTakes) {
  Plan first = Takes("first", {"A"});
  Plan second = Takes("second", {"A", "B"});
  Plan root = Takes("root", {"R"}, {first, second});
  const Outcome out = RunAllWays("<R><B/><A/><C/></R>", root);
  EXPECT_EQ(out.status, SAX_OK);
  const Events expected = {"root+R",   "second+B", "second-B", "first+A",
                           "first-A",  "root!C",   "root-R"};
  EXPECT_EQ(out.events, expected);
}

TEST_F(SaxTest, CandidatesAreTheHandlersAddedForThatElement) {
  // The Item handler adds its Sub handler for the first Item only, so the second Item's Sub
  // has no candidate and is reported to the Item handler.
  Plan plant = PlantPlan();
  plant.nested[0].addLimit = 1;
  const Outcome out = RunAllWays("<Root><Item><Sub/></Item><Item><Sub/></Item></Root>", plant);
  EXPECT_EQ(out.status, SAX_OK);
  const Events expected = {"root+Root", "item+Item", "sub+Sub", "sub-Sub", "item-Item",
                           "item+Item", "item!Sub", "item-Item", "root-Root"};
  EXPECT_EQ(out.events, expected);
}

TEST_F(SaxTest, UntakenDocumentElementGoesToTheTopHandler) {
  const Outcome out = RunAllWays("<Plant><Item>text</Item></Plant>", PlantPlan());
  EXPECT_EQ(out.status, SAX_OK);
  EXPECT_EQ(out.events, Events{"top!Plant"});
}

TEST_F(SaxTest, AttributesTextEntitiesAndCharacterReferences) {
  struct Seen : Counted {
    bool HandleElement(const char*, const SAXAttributes& attributes,
                       const SAXLocator& at) override {
      GetAttributeValue("name", attributes, name);
      GetAttributeValue("empty", attributes, empty);
      GetAttributeValue("missing", attributes, missing);
      line = at.line;
      return true;
    }
    void HandleText(const char* t, std::size_t n) override { text.append(t, n); }
    FIAttribute name{"stale"}, empty{"stale"}, missing{"stale"};
    std::string text;
    int line = 0;
  };
  auto* seen = new Seen;
  SAXContentHandlerImpl reader(new TopHandler(seen));
  const std::string doc =
      "<!DOCTYPE E [<!ENTITY unit \"kg/s\">]>\n"
      "\n<E name=\"a&lt;b&amp;c&quot;&#233;&#x263A;&unit;\" empty=\"\">"
      "1 &lt; 2 &unit; <![CDATA[<raw> & ]]>&#xE9;&#x263A;</E>";
  ASSERT_EQ(reader.Parse(doc), SAX_OK) << reader.ErrorMessage();
  EXPECT_EQ(seen->name.GetType(), FIAttribute::FT_STRING);
  EXPECT_STREQ(seen->name.c_str(), "a<b&c\"\xE9\xE2\x98\xBAkg/s");  // U+263A keeps UTF-8
  EXPECT_EQ(seen->empty.GetType(), FIAttribute::FT_STRING);
  EXPECT_STREQ(seen->empty.c_str(), "");
  EXPECT_TRUE(seen->missing.IsNull());
  EXPECT_EQ(seen->text, "1 < 2 kg/s <raw> & \xE9\xE2\x98\xBA");
  EXPECT_EQ(seen->line, 3);
}

TEST_F(SaxTest, MalformedDocumentsFailWithMessageAndLine) {
  struct Case {
    const char* doc;
    int line;
  };
  const Case cases[] = {
      {"", 1},
      {"just text", 1},
      {"<Root>", 1},
      {"<Root>\n<Item>\n</Root>", 3},
      {"<Root>\n\n<Item a='1' a='2'/></Root>", 3},
      {"<Root>&undefined;</Root>", 1},
      {"<Root>\n<Item>\n<Sub><</Sub></Item></Root>", 3},
      {"<Root/><Second/>", 1},
      {"<Root>\x01</Root>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    const Outcome out = RunAllWays(c.doc, PlantPlan());
    EXPECT_EQ(out.status, SAX_MALFORMED);
    EXPECT_NE(out.message, "");
    EXPECT_EQ(out.line, c.line);
  }
  // The handler of the innermost open taken element hears of the failure.
  const Outcome out = ParseWith("<Root>\n<Item>\n<Sub><</Sub></Item></Root>", PlantPlan());
  ASSERT_FALSE(out.events.empty());
  EXPECT_EQ(out.events.back(), "sub error 3");
}

// Every byte 0x20-0xFF as XML text: the markup characters escaped, everything else as is.
std::string AllBytesEscaped() {
  std::string s;
  for (int b = 0x20; b <= 0xFF; ++b) {
    const char c = static_cast<char>(b);
    if (c == '<') s += "&lt;";
    else if (c == '&') s += "&amp;";
    else if (c == '"') s += "&quot;";
    else s += c;
  }
  return s;
}

TEST_F(SaxTest, NamesAndTextRoundTripEveryByte) {
  std::string allBytes;
  for (int b = 0x20; b <= 0xFF; ++b) allBytes += static_cast<char>(b);
  const std::string utf8 = "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC";  // "Größe €" in UTF-8
  const std::string latin1 = "Gr\xF6\xDF" "e";                      // "Größe" in ISO-8859-1
  const std::string body = "<N\xC4\xD6\xE9 name=\"" + AllBytesEscaped() + "\" u=\"" + utf8 +
                           "\" l=\"" + latin1 + "\">" + utf8 + "|" + latin1 + "</N\xC4\xD6\xE9>";
  const std::string expectedEvent =
      "n+N\xC4\xD6\xE9 name=" + allBytes + " u=" + utf8 + " l=" + latin1;
  const std::string expectedEnd = "n-N\xC4\xD6\xE9[" + utf8 + "|" + latin1 + "]";
  const Plan plan = Takes("n", {"N\xC4\xD6\xE9"});
  const char* prologs[] = {
      "",
      "<?xml version=\"1.0\"?>",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>",
      "<?xml version=\"1.0\" encoding=\"no-such-encoding\"?>",
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
      "\xEF\xBB\xBF",
  };
  for (const char* prolog : prologs) {
    SCOPED_TRACE(prolog);
    const Outcome out = RunAllWays(prolog + body, plan);
    ASSERT_EQ(out.status, SAX_OK) << out.message;
    EXPECT_EQ(out.events, (Events{expectedEvent, expectedEnd}));
  }
}

TEST_F(SaxTest, ExternalEntitiesAreNeverLoaded) {
  std::string pathText = testing::TempDir() + "xelsax-XXXXXX";
  std::vector<char> pathBuffer(pathText.begin(), pathText.end());
  pathBuffer.push_back('\0');
  char* path = pathBuffer.data();
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string secret = "<!ENTITY leak \"SECRET\">SECRET";
  ASSERT_EQ(write(fd, secret.data(), secret.size()), static_cast<ssize_t>(secret.size()));
  close(fd);
  const std::string uri = std::string("file://") + path;
  const std::string docs[] = {
      "<!DOCTYPE Root [<!ENTITY e SYSTEM \"" + uri + "\">]><Root>[&e;]</Root>",
      "<!DOCTYPE Root [<!ENTITY % p SYSTEM \"" + uri + "\"> %p;]><Root>[&leak;]</Root>",
      "<!DOCTYPE Root SYSTEM \"" + uri + "\"><Root>[&leak;]</Root>",
  };
  for (const std::string& doc : docs) {
    SCOPED_TRACE(doc);
    const Outcome out = ParseWith(doc, Takes("root", {"Root"}));
    for (const std::string& event : out.events) EXPECT_EQ(event.find("SECRET"), std::string::npos);
    if (out.status == SAX_OK) {
      EXPECT_EQ(out.events.back(), "root-Root[[]]");
    }
  }
  std::remove(path);
}

TEST_F(SaxTest, BillionLaughsIsRefused) {
  std::string doc = "<!DOCTYPE lolz [<!ENTITY lol0 \"lol\">";
  for (int i = 1; i < 10; ++i) {
    const std::string prev = "&lol" + std::to_string(i - 1) + ";";
    std::string value;
    for (int k = 0; k < 10; ++k) value += prev;
    doc += "<!ENTITY lol" + std::to_string(i) + " \"" + value + "\">";
  }
  doc += "]><lolz>&lol9;</lolz>";
  const Outcome whole = ParseWith(doc, Takes("l", {"lolz"}));
  EXPECT_NE(whole.status, SAX_OK);
  EXPECT_NE(whole.message, "");
  // The text delivered before the refusal stays far below the 3e9 bytes of the expansion.
  const Outcome pieces = ParseWith(doc, Takes("l", {"lolz"}), 64);
  EXPECT_NE(pieces.status, SAX_OK);
}

TEST_F(SaxTest, HandlerExceptionsStopTheParse) {
  struct Case {
    const char* label;
    const char* throwIn;
    Throw what;
    int status;
    int line;
    std::size_t eventsBeforeStop;  // events recorded up to and including the throwing one
  };
  const Case cases[] = {
      {"element", "element", Throw::kRuntime, SAX_HANDLER_FAILED, 2, 2},
      {"element bad_alloc", "element", Throw::kBadAlloc, SAX_NO_MEMORY, 2, 2},
      {"element int", "element", Throw::kInt, SAX_HANDLER_FAILED, 2, 2},
      {"text", "text", Throw::kRuntime, SAX_HANDLER_FAILED, 2, 2},
      {"extra", "extra", Throw::kBadAlloc, SAX_NO_MEMORY, 3, 5},
      {"end", "end", Throw::kRuntime, SAX_HANDLER_FAILED, 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The throwing Item handler has added its Sub handler first: it must still be freed.
    Plan plant = PlantPlan();
    plant.nested[0].throwIn = c.throwIn;
    plant.nested[0].what = c.what;
    const std::string doc = "<Root>\n<Item>t<Sub/>\n<Odd/></Item>\n<Item/></Root>";
    const Outcome out = ParseWith(doc, plant);
    EXPECT_EQ(out.status, c.status);
    EXPECT_EQ(out.line, c.line);
    if (c.what == Throw::kRuntime) {
      EXPECT_NE(out.message.find("boom"), std::string::npos);
    } else {
      EXPECT_NE(out.message, "");
    }
    // Nothing is delivered after the throw except the failure notice.
    ASSERT_EQ(out.events.size(), c.eventsBeforeStop + 1) << testing::PrintToString(out.events);
    EXPECT_NE(out.events.back().find(" error "), std::string::npos);
    EXPECT_EQ(g_liveHandlers, 0);
  }
}

// Takes every element and adds a fresh one of its kind for the nested ones.
class ChainHandler : public Counted {
 public:
  explicit ChainHandler(int& taken) : taken_(taken) {}
  bool HandleElement(const char*, const SAXAttributes&, const SAXLocator&) override {
    ++taken_;
    AddHandler(new ChainHandler(taken_));
    return true;
  }

 private:
  int& taken_;
};

std::string Nested(int depth) {
  std::string doc;
  doc.reserve(static_cast<std::size_t>(depth) * 7);
  for (int i = 0; i < depth; ++i) doc += "<a>";
  for (int i = 0; i < depth; ++i) doc += "</a>";
  return doc;
}

TEST_F(SaxTest, NestingLimitIsExact) {
  constexpr int kMax = SAXContentHandlerImpl::kMaxDepth;
  struct Case {
    int depth;
    int status;
  };
  const Case cases[] = {{kMax - 1, SAX_OK}, {kMax, SAX_OK}, {kMax + 1, SAX_TOO_DEEP}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    const std::string doc = Nested(c.depth);
    for (std::size_t piece : {std::size_t{0}, std::size_t{1}}) {
      SCOPED_TRACE(piece);
      int taken = 0;
      {
        // A chain of kMax nested handlers, all destroyed with the reader.
        SAXContentHandlerImpl reader(new TopHandler(new ChainHandler(taken)));
        const int status = piece == 0 ? reader.Parse(doc)
                                      : reader.ParseInPieces(doc.data(), doc.size(), piece);
        EXPECT_EQ(status, c.status) << reader.ErrorMessage();
        if (c.status == SAX_TOO_DEEP) {
          EXPECT_NE(reader.ErrorMessage(), "");
          EXPECT_EQ(reader.ErrorLine(), 1);
        }
      }
      EXPECT_EQ(taken, c.status == SAX_OK ? c.depth : kMax);
      EXPECT_EQ(g_liveHandlers, 0);
    }
    // Skipped subtrees count towards the limit as well.
    EXPECT_EQ(ParseWith(doc, Takes("none", {})).status, c.status);
  }
}

TEST_F(SaxTest, HundredThousandDeepDocumentFailsCleanly) {
  const std::string doc = Nested(100000);
  int taken = 0;
  SAXContentHandlerImpl reader(new TopHandler(new ChainHandler(taken)));
  EXPECT_EQ(reader.Parse(doc), SAX_TOO_DEEP);
  EXPECT_EQ(taken, SAXContentHandlerImpl::kMaxDepth);
}

TEST_F(SaxTest, DeepChainOfPendingHandlersIsDestroyedWithoutRecursion) {
  auto* head = new Counted;
  ElementHandler* tail = head;
  for (int i = 0; i < 100000; ++i) {
    auto* next = new Counted;
    tail->AddHandler(next);
    tail = next;
  }
  EXPECT_EQ(g_liveHandlers, 100001);
  delete head;
  EXPECT_EQ(g_liveHandlers, 0);
}

TEST_F(SaxTest, MisuseIsAnsweredWithAStatus) {
  SAXContentHandlerImpl noTop(nullptr);
  EXPECT_EQ(noTop.Parse("<a/>"), SAX_INVALID_ARGUMENT);
  EXPECT_NE(noTop.ErrorMessage(), "");

  Events events;
  SAXContentHandlerImpl reader(new RecordingTop(new Recorder(PlantPlan(), events), events));
  EXPECT_EQ(reader.Parse(nullptr, 4), SAX_INVALID_ARGUMENT);
  EXPECT_EQ(reader.Parse("<Root>"), SAX_MALFORMED);
  EXPECT_NE(reader.ErrorMessage(), "");
  // The same reader parses again; the failure's message is gone after a success.
  events.clear();
  EXPECT_EQ(reader.Parse("<Root><Item/></Root>"), SAX_OK);
  EXPECT_EQ(reader.ErrorMessage(), "");
  EXPECT_EQ(reader.ErrorLine(), 0);
  EXPECT_EQ(events, (Events{"root+Root", "item+Item", "item-Item", "root-Root"}));
}

TEST_F(SaxTest, ParseFromWithinAParseIsRefused) {
  struct Reentrant : Counted {
    SAXContentHandlerImpl* reader = nullptr;
    int inner = -1;
    bool HandleElement(const char*, const SAXAttributes&, const SAXLocator&) override {
      inner = reader->Parse("<x/>");
      return true;
    }
  };
  auto* handler = new Reentrant;
  SAXContentHandlerImpl reader(new TopHandler(handler));
  handler->reader = &reader;
  EXPECT_EQ(reader.Parse("<a/>"), SAX_OK);
  EXPECT_EQ(handler->inner, SAX_INVALID_ARGUMENT);
}

}  // namespace
