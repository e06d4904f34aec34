// The markup dumps of attributes, nodes and trees, with their exact text.
#include <gtest/gtest.h>

#include <string>

#include "IteratorTestSupport.h"

namespace itertest {
namespace {

class DumpTest : public ModelTest {
 protected:
  // Each test starts on kSmallModel; some load another model over it.
  void SetUp() override {
    ModelTest::SetUp();
    Load(kSmallModel);
  }
};

// Every tree dump opens with 43 blanks and a line end.
const std::string kPreamble = std::string(43, ' ') + "\n";

// DumpAttributes appends to out. Mode 0 writes the reserved names, with "value" only on a node
// without children, and mode 1 adds A's value. Mode 2 keeps the id and only the first count listed
// names, and mode 3 leaves the listed names out. Mode 9 writes only the id, and a node without
// attributes adds nothing.
TEST_F(DumpTest, AttributesByMode) {
  const FIAttribute uom[] = {FIAttribute("uom")};
  const FIAttribute typeAndValue[] = {FIAttribute("type"), FIAttribute("value")};
  struct Case {
    const char* at;
    int mode;
    int count;
    const FIAttribute* names;
    const char* expected;
  };
  const Case cases[] = {
      // Mode 0: reserved names; "value" only on a node without children; the id always first.
      {"A", 0, 0, nullptr, R"( id="7" type="K1")"},
      {"A.x", 0, 0, nullptr, R"( value="5" uom="kg")"},
      {"A", 1, 0, nullptr, R"( id="7" type="K1" value="3")"},
      {"A.x", 2, 1, uom, R"( uom="kg")"},
      {"A", 2, 1, uom, R"( id="7")"},
      {"A", 2, 2, typeAndValue, R"( id="7" type="K1" value="3")"},
      {"A", 2, 1, typeAndValue, R"( id="7" type="K1")"},  // only the first count names
      {"A", 2, 0, nullptr, R"( id="7")"},
      {"A.x", 3, 1, uom, R"( value="5")"},
      {"A.x", 3, 0, nullptr, R"( value="5" uom="kg")"},
      {"A", 9, 0, nullptr, R"( id="7")"},
      {"C", 0, 0, nullptr, R"( type="K1")"},
      {"\"*x\"", 0, 0, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.at) + " mode " + std::to_string(c.mode));
    IteratorPtr it = At(c.at);
    // Out starts as "<" to show that it is appended to, not replaced.
    FIAttribute out("<");
    it->DumpAttributes(out, c.mode, c.count, c.names);
    EXPECT_EQ(std::string(out.c_str()), std::string("<") + c.expected);
  }
  IteratorPtr it = At("A");
  FIAttribute out;
  // The defaults give the same text as mode 0.
  it->DumpAttributes(out);
  EXPECT_STREQ(out.c_str(), R"( id="7" type="K1")");
}

// DumpNode indents by level blanks, a negative level by none and 25 by at most 20. Children go one
// blank deeper, and the call returns out itself.
TEST_F(DumpTest, NodeDumps) {
  struct Case {
    const char* at;
    int level;
    const char* expected;
  };
  const Case cases[] = {
      {"A.x", 0, "<Node value=\"5\" uom=\"kg\"/>\n"},
      {"A.x", 3, "   <Node value=\"5\" uom=\"kg\"/>\n"},
      {"A.x", -4, "<Node value=\"5\" uom=\"kg\"/>\n"},
      {"A.x", 25, "                    <Node value=\"5\" uom=\"kg\"/>\n"},  // at most 20 blanks
      {"A", 0,
       "<Node id=\"7\" type=\"K1\">\n"
       " <Node value=\"5\" uom=\"kg\"/>\n"
       " <Node value=\"b1\"/>\n"
       "</Node>\n"},
      {"A#1", 2,
       "  <Node type=\"K2\">\n"
       "   <Node value=\"b2\"/>\n"
       "   <Node value=\"9\"/>\n"
       "  </Node>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.at) + " level " + std::to_string(c.level));
    IteratorPtr it = At(c.at);
    const std::string before = PathOf(*it);
    FIAttribute out;
    EXPECT_EQ(&it->DumpNode(out, c.level), &out);
    EXPECT_EQ(std::string(out.c_str()), c.expected);
    EXPECT_EQ(PathOf(*it), before);  // the iterator ends where it started
  }
}

// DumpTree replaces whatever out held with text: the preamble and then the root at one blank. The
// iterator is back on the root at depth 0 afterwards.
TEST_F(DumpTest, TreeDump) {
  IteratorPtr it = Fresh();
  FIAttribute out("replaced");
  EXPECT_EQ(&it->DumpTree(out), &out);
  EXPECT_EQ(out.GetType(), FIAttribute::FT_TEXT);
  EXPECT_EQ(std::string(out.c_str()), kPreamble +
                                          " <Node>\n"
                                          "  <Node id=\"7\" type=\"K1\">\n"
                                          "   <Node value=\"5\" uom=\"kg\"/>\n"
                                          "   <Node value=\"b1\"/>\n"
                                          "  </Node>\n"
                                          "  <Node type=\"K2\">\n"
                                          "   <Node value=\"b2\"/>\n"
                                          "   <Node value=\"9\"/>\n"
                                          "  </Node>\n"
                                          "  <Node type=\"K1\"/>\n"
                                          "  <Node/>\n"
                                          "  <Node/>\n"
                                          " </Node>\n");
  EXPECT_EQ(PathOf(*it), "R");
  EXPECT_EQ(it->Depth(), 0);

  // The tree starts from the iterator's node, and out is replaced again rather than appended to.
  const FIAttribute names[] = {FIAttribute("value")};
  IteratorPtr below = At("A#1");
  below->DumpTree(out, 2, 1, names);
  EXPECT_EQ(std::string(out.c_str()), kPreamble +
                                          " <Node>\n"
                                          "  <Node value=\"b2\"/>\n"
                                          "  <Node value=\"9\"/>\n"
                                          " </Node>\n");
}

// A node met again while its own descent is still open is written as an empty element with its
// attributes, not entered again.
TEST_F(DumpTest, RepeatedNodeIsWrittenAsAnEmptyElement) {
  // B links back to itself, to its parent A and to the top node R: each link is written once,
  // as an empty element, where the descent meets the node again.
  Load(R"(<Model name="R" id="r"><Node name="A" id="a"><Node name="B" id="b"><Node name="C" id="c"/>)"
       R"(<Link target="A.B"/><Link target="A"/><Link target=""/></Node></Node></Model>)");
  FIAttribute out;
  Fresh()->DumpTree(out);
  EXPECT_EQ(std::string(out.c_str()), kPreamble +
                                          " <Node id=\"r\">\n"
                                          "  <Node id=\"a\">\n"
                                          "   <Node id=\"b\">\n"
                                          "    <Node id=\"c\"/>\n"
                                          "    <Node id=\"b\"/>\n"
                                          "    <Node id=\"a\"/>\n"
                                          "    <Node id=\"r\"/>\n"
                                          "   </Node>\n"
                                          "  </Node>\n"
                                          " </Node>\n");
  // From a node below the root the top node is the one the iterator was made on.
  out.Clear();
  // Starting from A, R is not above the descent, so it is written in full and only its link back
  // to A is cut short.
  IteratorPtr fromA(CreateBaseFIIterator(Host().Find("A"), false));
  fromA->DumpNode(out, 0);
  EXPECT_EQ(std::string(out.c_str()),
            "<Node id=\"a\">\n"
            " <Node id=\"b\">\n"
            "  <Node id=\"c\"/>\n"
            "  <Node id=\"b\"/>\n"
            "  <Node id=\"a\"/>\n"
            "  <Node id=\"r\">\n"
            "   <Node id=\"a\"/>\n"
            "  </Node>\n"
            " </Node>\n"
            "</Node>\n");
}

// Quotes, angle brackets and ampersands come out as entities, and line feeds, carriage returns and
// tabs as numeric character references.
TEST_F(DumpTest, ValuesAreEscapedSoTheMarkupStaysWellFormed) {
  // A value with a quote would otherwise end the attribute early and let the rest of the value
  // pass for markup of its own; line ends and tabs would read back as blanks.
  Load(R"(<Model name="R"><Node name="A" id="1&quot;2" type="a&lt;b&gt;c&amp;d">)"
       R"(<Node name="B" value="x&quot;/&gt;&lt;Node id=&quot;9" uom="l1&#10;l2&#13;&#9;t"/>)"
       R"(</Node></Model>)");
  const std::string a = " id=\"1&quot;2\" type=\"a&lt;b&gt;c&amp;d\"";
  const std::string b = " value=\"x&quot;/&gt;&lt;Node id=&quot;9\" uom=\"l1&#10;l2&#13;&#9;t\"";
  IteratorPtr it = At("A");
  FIAttribute attributes;
  it->DumpAttributes(attributes, 1, 0, nullptr);
  EXPECT_EQ(std::string(attributes.c_str()), a);
  FIAttribute out;
  it->DumpNode(out, 0);
  EXPECT_EQ(std::string(out.c_str()), "<Node" + a + ">\n <Node" + b + "/>\n</Node>\n");
}

TEST_F(DumpTest, DeepNodesStayWithinTheIndentation) {
  // A chain of 30 nodes below the root: the indentation grows by one blank per level up to 20.
  std::string xml = "<Model name=\"R\">";
  for (int i = 0; i < 30; ++i) xml += "<Node name=\"N\" id=\"" + std::to_string(i) + "\">";
  for (int i = 0; i < 30; ++i) xml += "</Node>";
  xml += "</Model>";
  Load(xml);

  // The root is at one blank and node i at i + 2 blanks, capped at 20. Node 29 has no children and
  // ends as an empty element, so closing tags run from 28 down to 0.
  std::string expected = kPreamble + " <Node>\n";
  for (int i = 0; i < 30; ++i) {
    const std::string indent(static_cast<std::size_t>(std::min(i + 2, 20)), ' ');
    expected += indent + "<Node id=\"" + std::to_string(i) + "\"" + (i == 29 ? "/>\n" : ">\n");
  }
  for (int i = 28; i >= 0; --i) {
    expected += std::string(static_cast<std::size_t>(std::min(i + 2, 20)), ' ') + "</Node>\n";
  }
  expected += " </Node>\n";

  IteratorPtr it = Fresh();
  FIAttribute out;
  it->DumpTree(out);
  EXPECT_EQ(std::string(out.c_str()), expected);
  // The dump leaves the iterator back at depth 0.
  EXPECT_EQ(it->Depth(), 0);
}

}  // namespace
}  // namespace itertest
