// Model documents: what a good one builds, what a bad one reports, Find, and Save read back.
#include <cstdio>
#include <fstream>
#include <string>

#include "HostTestSupport.h"

namespace {

using hosttest::AttributeOf;
using hosttest::ChildNames;
using hosttest::CursorPtr;
using hosttest::MemberCursor;
using hosttest::NameOf;
using hosttest::RecordPtr;

// Shared document for several tests. Unit holds one Key, two children both named S1 (the second
// reached as S1#1) and P, whose Link named Unit leads back to Unit. The Alias maps feed to
// Unit.S1.
constexpr const char* kPlant = R"(<?xml version="1.0"?>
<Model name="Plant" site="North">
  <Alias name="feed" path="Unit.S1"/>
  <Node name="Unit">
    <Key value="2"/>
    <Node name="S1" id="7" type="Stream" value="3.5" uom="kg/s"/>
    <Node name="S1" id="8"/>
    <Node name="P">
      <Link name="Unit" target="Unit"/>
    </Node>
  </Node>
  <Node name="Other"/>
</Model>)";

// Attribute names and values of a node in record order, "n=v" joined by blanks.
std::string Attributes(FI::Entry* node) {
  // The record holds the node's attributes without its name: the root yields "site=North" and not
  // name=Plant. Seek(0, 0) moves to the first attribute, and Seek(1, 1) moves to the next until it
  // returns false.
  RecordPtr record;
  node->GetEntry(record.Receive());
  CursorPtr cursor;
  record->CreateCursor(cursor.Receive());
  std::string text;
  for (bool on = cursor->Seek(0, 0); on; on = cursor->Seek(1, 1)) {
    FIAttribute name;
    FIAttribute value;
    if (!text.empty()) text += ' ';
    // The first operand is wrapped in std::string so that + joins texts instead of adding to a
    // char pointer.
    text += std::string(cursor->GetKeyName(name).c_str()) + "=" + cursor->GetCurrent(value).c_str();
  }
  return text;
}

// Inherits the check, made at the end of each test, that live host objects are back at their
// starting count.
class ModelDocumentTest : public hosttest::HostTest {};

TEST_F(ModelDocumentTest, GoodDocumentBuildsNodesKeysLinksAndAliases) {
  FIHost::Model& model = Load(kPlant);
  FI::Entry* root = model.Root();
  EXPECT_EQ(NameOf(root), "Plant");
  EXPECT_EQ(Attributes(root), "site=North");
  EXPECT_EQ(ChildNames(root), "Unit Other");
  // Children keep document order, and duplicate names are kept side by side.
  EXPECT_EQ(ChildNames(model.Find("Unit")), "S1 S1 P");
  EXPECT_EQ(Attributes(model.Find("Unit.S1")), "id=7 type=Stream value=3.5 uom=kg/s");
  // "#1" picks the second child named S1, counting from 0.
  EXPECT_EQ(AttributeOf(model.Find("Unit.S1#1"), "id"), "8");
  // The name is not reachable as an attribute, so AttributeOf gives its "<null>" marker.
  EXPECT_EQ(AttributeOf(model.Find("Unit.S1"), "name"), "<null>");
  FIAttribute value;
  // A value that looks numeric, 3.5, is still held as a string.
  EXPECT_EQ(model.Find("Unit.S1")->GetAttribute("value", value).GetType(), FIAttribute::FT_STRING);

  FI::EntryPtr key;
  // A cursor in mode 1 walks the keys. The first GetCurrent on a new cursor already gives the
  // first key, without a Seek.
  MemberCursor(model.Find("Unit"), 1)->GetCurrent(key);
  EXPECT_EQ(AttributeOf(key.get(), "value"), "2");

  EXPECT_EQ(ChildNames(model.Find("Unit.P")), "Unit");
  // A link resolves to the very Entry of its target, so the pointers compare equal.
  EXPECT_EQ(model.Find("Unit.P.Unit"), model.Find("Unit"));
  // Links can be followed again and again: P.Unit is Unit, so P.Unit.P.Unit.S1#1 is Unit.S1#1.
  EXPECT_EQ(model.Find("Unit.P.Unit.P.Unit.S1#1"), model.Find("Unit.S1#1"));
}

TEST_F(ModelDocumentTest, FindReadsNamesAndCounts) {
  FIHost::Model& model = Load(kPlant);
  struct Case {
    const char* path;
    const char* found;  // "id" attribute or name of the node found, null for none
  };
  // The empty path gives the root, and #0 matches the plain name. A null result comes from a count
  // past the last duplicate, an empty segment at either end, a count on the only Unit, a count too
  // large to read, and a count that is not a number.
  const Case cases[] = {
      {"", "Plant"},          {"Unit", "Unit"},     {"Unit.S1", "7"},    {"Unit.S1#0", "7"},
      {"Unit.S1#1", "8"},     {"Unit.S1#2", nullptr}, {"Unit.X", nullptr}, {"Unit.", nullptr},
      {".Unit", nullptr},     {"Unit#1", nullptr},  {"Unit.S1#99999999999", nullptr},
      {"Unit.S1#x", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FI::Entry* node = model.Find(c.path);
    if (c.found == nullptr) {
      EXPECT_EQ(node, nullptr);
      continue;
    }
    ASSERT_NE(node, nullptr);
    const std::string id = AttributeOf(node, "id");
    // Nodes without an id are matched by name, which covers the root and Unit.
    EXPECT_EQ(id == "<null>" ? NameOf(node) : id, c.found);
  }
}

TEST_F(ModelDocumentTest, BadDocumentsGiveNoModelAndTheLine) {
  struct Case {
    const char* name;
    const char* xml;
    const char* message;  // part of the expected message, after "line N: "
    int line;
  };
  const Case cases[] = {
      {"unknown element", "<Model name=\"M\">\n<Node name=\"a\"/>\n<Thing/>\n</Model>",
       "unexpected element <Thing>", 3},
      {"unknown element in a node", "<Model name=\"M\">\n<Node name=\"a\">\n\n<Foo/></Node></Model>",
       "unexpected element <Foo>", 4},
      {"element inside a key", "<Model name=\"M\">\n<Node name=\"a\"><Key value=\"1\">\n<Node name=\"b\"/></Key></Node></Model>",
       "unexpected element <Node>", 3},
      {"node without name", "<Model name=\"M\">\n\n<Node id=\"3\"/>\n</Model>", "<Node> without a name", 3},
      {"node with empty name", "<Model name=\"M\">\n<Node name=\"\"/>\n</Model>", "<Node> without a name", 2},
      {"model without name", "\n<Model>\n</Model>", "<Model> without a name", 2},
      {"wrong document element", "<Node name=\"a\"/>", "the document element must be <Model>", 1},
      {"dangling link", "<Model name=\"M\">\n<Node name=\"a\">\n<Link target=\"a.b\"/>\n</Node></Model>",
       "target \"a.b\" names no node", 3},
      {"link to a later node", "<Model name=\"M\">\n<Link target=\"b\"/>\n<Node name=\"b\"/></Model>",
       "target \"b\" names no node", 2},
      {"link with another name", "<Model name=\"M\"><Node name=\"a\"/>\n<Link name=\"x\" target=\"a\"/></Model>",
       "differs from the name of its target", 2},
      {"key without value", "<Model name=\"M\">\n<Key/></Model>", "<Key> without value", 2},
      {"alias without path", "<Model name=\"M\">\n<Alias name=\"x\"/></Model>", "<Alias> without path", 2},
      {"unknown attribute on a key", "<Model name=\"M\">\n<Key value=\"1\" uom=\"kg\"/></Model>",
       "unexpected attribute uom on <Key>", 2},
      {"solver below a node", "<Model name=\"M\">\n<Node name=\"a\">\n<Solver/></Node></Model>",
       "unexpected element <Solver>", 3},
      {"text in a node", "<Model name=\"M\">\n<Node name=\"a\">hello</Node></Model>", "unexpected text", 2},
      {"malformed", "<Model name=\"M\">\n<Node name=\"a\">\n</Model>", "mismatched tag", 3},
      {"unclosed", "<Model name=\"M\">\n<Node name=\"a\"/>\n", "no element found", 3},
      {"empty", "", "no element found", 1},
      {"duplicate attribute", "<Model name=\"M\">\n<Node name=\"a\" name=\"b\"/></Model>", "duplicate attribute", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    std::unique_ptr<FIHost::Model> model = FIHost::LoadModel(c.xml, error);
    EXPECT_FALSE(model);
    // rfind(prefix, 0) can only match at position 0, so this passes only when the error starts
    // with "line N: ".
    EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// b links to its own ancestor a, so the half-built nodes form a cycle when <Bad> stops the load.
// The cycle must still be freed for the fixture's count to match.
TEST_F(ModelDocumentTest, FailedDocumentWithALinkCycleLeaksNothing) {
  std::string error;
  EXPECT_FALSE(FIHost::LoadModel(
      R"(<Model name="M"><Node name="a"><Node name="b"><Link target="a"/></Node><Bad/></Node></Model>)",
      error));
  EXPECT_NE(error.find("<Bad>"), std::string::npos);
}  // the fixture checks that the partly read nodes are gone

TEST_F(ModelDocumentTest, LoadModelFileReadsAFileAndReportsAMissingOne) {
  // The file is written in the directory given by FI_BINARY_DIR.
  const std::string path = std::string(FI_BINARY_DIR) + "/host_test_model.xml";
  {
    // Binary mode writes the bytes unchanged. The inner scope closes the stream, so the file is
    // complete before LoadModelFile reads it.
    std::ofstream file(path, std::ios::binary);
    file << kPlant;
  }
  std::string error;
  std::unique_ptr<FIHost::Model> model = FIHost::LoadModelFile(path, error);
  ASSERT_TRUE(model) << error;
  EXPECT_EQ(NameOf(model->Root()), "Plant");
  // The file is removed so that the next load fails, and its error must name the path.
  std::remove(path.c_str());

  EXPECT_FALSE(FIHost::LoadModelFile(path, error));
  EXPECT_NE(error.find(path), std::string::npos);

  // A folder opens but cannot be read.
  EXPECT_FALSE(FIHost::LoadModelFile(FI_BINARY_DIR, error));
  // The whole message is compared, not only a part.
  EXPECT_EQ(error, std::string("cannot read ") + FI_BINARY_DIR);
}

// A document of many thousand lines, mixing line ends, long values and bytes above 0x7F, so
// that the reader takes it in several pieces.
std::string LargeDocument(std::size_t units) {
  // The first line ends in CR LF and the later lines mix LF, CR LF and a lone CR, which tests that
  // line counting agrees for all three.
  std::string text = "\xEF\xBB\xBF<Model name=\"Big\">\r\n";
  for (std::size_t u = 0; u < units; ++u) {
    const std::string n = std::to_string(u);
    // Each unit's note has u % 97 x's (0 to 96) followed by the byte 0xE9, so values vary in
    // length and carry a byte above 0x7F.
    text += "<Node name=\"U" + n + "\" note=\"" + std::string(u % 97, 'x') + "\xE9\">\n";
    // Only every third unit gets a value on its S and a CR LF line end; the others end that line
    // with a lone CR. So U19998 (19998 = 3 × 6666) has a value and U19999 has none.
    text += u % 3 == 0 ? "  <Node name=\"S\" value=\"" + n + "\"/>\r\n" : "  <Node name=\"S\"/>\r";
    text += "  <!-- " + n + " -->\n</Node>\n";
  }
  return text + "</Model>\n";
}

std::size_t LineCount(const std::string& text) {
  // LF ends a line, and so does a CR not followed by LF, while CR LF counts once. For example,
  // "a\r\nb\rc" gives 3.
  std::size_t lines = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
  }
  return lines;
}

TEST_F(ModelDocumentTest, LargeDocumentsReadTheSameFromTextAndFile) {
  // With 20000 units the text passes 1 MiB, which the next line insists on, so the file reader
  // must take several pieces.
  const std::string text = LargeDocument(20000);  // about 1.5 MB
  ASSERT_GT(text.size(), std::size_t{1} << 20);
  const std::string path = std::string(FI_BINARY_DIR) + "/host_test_large_model.xml";
  // The file is removed right after loading, whatever the result, so the next call starts with a
  // fresh file.
  auto loadFile = [&](const std::string& content, std::string& error) {
    {
      std::ofstream file(path, std::ios::binary);
      file << content;
    }
    std::unique_ptr<FIHost::Model> model = FIHost::LoadModelFile(path, error);
    std::remove(path.c_str());
    return model;
  };

  std::string error;
  std::unique_ptr<FIHost::Model> fromText = FIHost::LoadModel(text, error);
  ASSERT_TRUE(fromText) << error;
  std::unique_ptr<FIHost::Model> fromFile = loadFile(text, error);
  ASSERT_TRUE(fromFile) << error;
  // Both loads must build the same model, compared through their saved form.
  EXPECT_EQ(fromText->Save(), fromFile->Save());
  // 19998 % 97 = 16, so the note is 16 x's and the byte 0xE9, read intact from the last units.
  EXPECT_EQ(AttributeOf(fromText->Find("U19998"), "note"), std::string(19998 % 97, 'x') + "\xE9");
  EXPECT_EQ(AttributeOf(fromText->Find("U19998.S"), "value"), "19998");
  EXPECT_EQ(AttributeOf(fromFile->Find("U19999.S"), "value"), "<null>");

  // Failures far into the document report their own line, from text and from a file alike.
  struct Case {
    const char* name;
    std::string tail;
    const char* message;
  } cases[] = {
      {"text after a node", "<Node name=\"late\"/>\r\n oops", "unexpected text after <Node>"},
      {"unknown element", "\n\n<Bad/>", "unexpected element <Bad>"},
      {"malformed", "\r\n<Node name=\"a\">\n</Model>", "mismatched tag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The closing "</Model>\n" is cut off so the bad tail lands just before it; "\n</Model>\n" is
    // then put back.
    const std::string body = text.substr(0, text.size() - std::string("</Model>\n").size());
    const std::string bad = body + c.tail + "\n</Model>\n";
    // last is the line count of everything up to the tail's end. For "unknown element" that is the
    // line of <Bad/>, and for "malformed" the line of the early </Model>.
    const std::size_t last = LineCount(body + c.tail);
    // Each bad document is read both from text and from a file, and must give the same line.
    for (bool file : {false, true}) {
      std::unique_ptr<FIHost::Model> model = file ? loadFile(bad, error) : FIHost::LoadModel(bad, error);
      EXPECT_FALSE(model);
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
      // The text error names the line of the element before it, the others their own line.
      const std::size_t line = std::string(c.name) == "text after a node" ? last - 1 : last;
      EXPECT_EQ(error.rfind("line " + std::to_string(line) + ": ", 0), 0u) << error;
    }
  }
}

TEST_F(ModelDocumentTest, SaveReadsBackTheSameModel) {
  FIHost::Model& model = Load(kPlant);
  // Values that need escaping, bytes above 0x7F, and a name that looks like a count.
  ASSERT_TRUE(model.SetAttribute(model.Find("Other"), "note", "a<b & \"c\" > d\n\tend"));
  ASSERT_TRUE(model.SetAttribute(model.Find("Other"), "latin", "caf\xE9"));
  // The new name "S1#0" looks like a count. The copy below finds it as "Unit.S1#0#0", that name
  // with an explicit count 0.
  ASSERT_TRUE(model.Rename(model.Find("Unit.S1#1"), "S1#0"));
  const std::string saved = model.Save();

  std::string error;
  std::unique_ptr<FIHost::Model> copy = FIHost::LoadModel(saved, error);
  ASSERT_TRUE(copy) << error << "\n" << saved;
  // Saving the copy must give the same text again, so save and load are stable together.
  EXPECT_EQ(copy->Save(), saved);
  EXPECT_EQ(AttributeOf(copy->Find("Other"), "note"), "a<b & \"c\" > d\n\tend");
  EXPECT_EQ(AttributeOf(copy->Find("Other"), "latin"), "caf\xE9");
  EXPECT_EQ(Attributes(copy->Find("Unit.S1")), "id=7 type=Stream value=3.5 uom=kg/s");
  EXPECT_EQ(AttributeOf(copy->Find("Unit.S1#0#0"), "id"), "8");
  EXPECT_EQ(copy->Find("Unit.P.Unit"), copy->Find("Unit"));
  FI::EntryPtr key;
  MemberCursor(copy->Find("Unit"), 1)->GetCurrent(key);
  EXPECT_EQ(AttributeOf(key.get(), "value"), "2");
  FIAttribute path;
  const char* rest = nullptr;
  FI::ObjectPtr<FI::EntryTable> table;
  // The alias is read from the root's table. Resolve puts the alias's stored path into path.
  ASSERT_TRUE(copy->Root()->GetTable(table.Receive()));
  EXPECT_TRUE(table->Resolve("feed", path, &rest));
  EXPECT_STREQ(path.c_str(), "Unit.S1");
}

// Whatever SetAttribute and Rename accept, Save writes so that LoadModel reads it back; what a
// model document cannot carry (NUL, control characters but tab, line feed and carriage return)
// is refused, leaving the node as it was.
TEST_F(ModelDocumentTest, EveryByteIsSavedAndReadBackOrRefused) {
  FIHost::Model& model = Load(R"(<Model name="M"><Node name="a" v="old"/></Model>)");
  hosttest::NotifyLog log;
  // The watcher on the root shows that a refused change sends no notification.
  ASSERT_TRUE(hosttest::NotifyLog::Watch(model.Root(), log.Make("M"), FINotifyChanged));
  std::string refused;
  // Every byte except NUL is tried in both a value and a name; NUL is tried after the loop.
  for (int byte = 0x01; byte <= 0xFF; ++byte) {
    SCOPED_TRACE(byte);
    const std::string text = std::string("x") + static_cast<char>(byte) + "y";
    FI::Entry* node = model.Find("a");
    ASSERT_NE(node, nullptr);
    const bool set = model.SetAttribute(node, "v", text);
    // The same text as part of a name must be accepted or refused exactly like the value.
    const bool renamed = model.Rename(node, "a" + text);
    EXPECT_EQ(set, renamed);
    // A refusal leaves value and name unchanged and notifies no one.
    if (!set) {
      refused += static_cast<char>(byte);
      EXPECT_EQ(AttributeOf(node, "v"), "old");
      EXPECT_EQ(NameOf(node), "a");
      EXPECT_EQ(log.Take(), std::vector<std::string>{});
      continue;
    }
    std::string error;
    std::unique_ptr<FIHost::Model> copy = FIHost::LoadModel(model.Save(), error);
    ASSERT_TRUE(copy) << error;
    FI::EntryPtr read;  // by cursor: Find would split a name holding '.'
    // The root's only child is a, whatever its new name holds.
    MemberCursor(copy->Root(), 2)->GetCurrent(read);
    ASSERT_TRUE(read);
    EXPECT_EQ(NameOf(read.get()), "a" + text);
    EXPECT_EQ(AttributeOf(read.get(), "v"), text);
    // Restoring name and value lets the next round find "a" again and start from "old".
    ASSERT_TRUE(model.Rename(node, "a"));
    ASSERT_TRUE(model.SetAttribute(node, "v", "old"));
    // Drops the notifications from the accepted change and the restore.
    log.Take();
  }
  // The refused bytes are 0x01 to 0x1F without tab, line feed and carriage return. Every byte from
  // 0x20 up is accepted.
  EXPECT_EQ(refused, "\x01\x02\x03\x04\x05\x06\x07\x08\x0B\x0C\x0E\x0F\x10\x11\x12\x13\x14"
                     "\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F");

  // A NUL inside a value would otherwise cut it short without a word.
  FI::Entry* node = model.Find("a");
  // The length 3 keeps the NUL inside the string instead of ending it after "x".
  EXPECT_FALSE(model.SetAttribute(node, "v", std::string("x\0y", 3)));
  EXPECT_FALSE(model.Rename(node, std::string("x\0y", 3)));
  FIAttribute result;
  // The node requests refuse a value holding the bell character, with this exact message.
  EXPECT_STREQ(node->NodeRequestA("v", "bell\a", FIAttribute(), result).c_str(),
               "The value holds a character a model document cannot carry");
  EXPECT_STREQ(node->NodeRequestE("v", "old", "bell\a", result).c_str(),
               "The value holds a character a model document cannot carry");
  // None of the refused attempts changed the value or sent a notification.
  EXPECT_EQ(AttributeOf(node, "v"), "old");
  EXPECT_EQ(log.Take(), std::vector<std::string>{});
}

// A link inserted before its target is saved before it: the document's named links may lead to
// nodes that come later, so the saved model reads back with the same links.
TEST_F(ModelDocumentTest, LinksToNodesThatComeLaterReadBack) {
  FIHost::Model& model =
      Load(R"(<Model name="M"><Node name="a"/><Node name="b"><Node name="c"/></Node></Model>)");
  // Appends under a a node L whose link leads to b.c.
  ASSERT_NE(model.Insert(model.Find("a"), R"(<Node name="L"><Link target="b.c"/></Node>)", -1),
            nullptr);
  // Putting a new b first shifts the old one to b#1, so L's link now leads to b#1.c, a node that
  // comes after L.
  ASSERT_NE(model.Insert(model.Root(), R"(<Node name="b"/>)", 0), nullptr);  // now b#1.c
  const std::string saved = model.Save();
  std::string error;
  std::unique_ptr<FIHost::Model> copy = FIHost::LoadModel(saved, error);
  ASSERT_TRUE(copy) << error << "\n" << saved;
  EXPECT_EQ(copy->Save(), saved);
  ASSERT_NE(copy->Find("b#1.c"), nullptr);
  // In the copy, L's link still reaches the node at b#1.c.
  EXPECT_EQ(copy->Find("a.L.c"), copy->Find("b#1.c"));

  struct Case {
    const char* xml;
    const char* error;  // null: loads
  };
  // The first case loads because p's target goes through q.s, a link read before p. The second
  // fails because p comes before q, so q.s does not exist yet when p's target is resolved.
  const Case cases[] = {
      // A later target reached through a link read before it; not through one read after it.
      {R"(<Model name="M"><Node name="q"><Link name="s" target="s"/></Node>)"
       R"(<Node name="p"><Link name="c" target="q.s.c"/></Node><Node name="s"><Node name="c"/></Node></Model>)",
       nullptr},
      {R"(<Model name="M"><Node name="p"><Link name="c" target="q.s.c"/></Node>)"
       R"(<Node name="q"><Link name="s" target="s"/></Node><Node name="s"><Node name="c"/></Node></Model>)",
       "line 1: <Link> target \"q.s.c\" names no node"},
      {"<Model name=\"M\">\n<Link name=\"x\" target=\"y\"/>\n<Node name=\"z\"/></Model>",
       "line 2: <Link> target \"y\" names no node"},
      {"<Model name=\"M\">\n<Link name=\"x\" target=\"y\"/>\n<Node name=\"y\"/></Model>",
       "line 2: <Link> name \"x\" differs from the name of its target \"y\""},
      // Without a name a link can only lead to a node already read.
      {"<Model name=\"M\">\n<Link target=\"y\"/>\n<Node name=\"y\"/></Model>",
       "line 2: <Link> target \"y\" names no node"},
      // Failures with later links forming a cycle leave nothing behind.
      {"<Model name=\"M\"><Node name=\"a\"><Link name=\"b\" target=\"b\"/>\n"
       "<Link name=\"q\" target=\"none\"/></Node><Node name=\"b\"><Link name=\"a\" target=\"a\"/></Node></Model>",
       "line 2: <Link> target \"none\" names no node"},
      {"<Model name=\"M\"><Node name=\"a\"><Link name=\"b\" target=\"b\"/></Node>\n"
       "<Node name=\"b\"><Link name=\"a\" target=\"a\"/><Bad/></Node></Model>",
       "line 2: unexpected element <Bad>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    // error is reused across cases; only the failing cases compare it, and then in full.
    std::unique_ptr<FIHost::Model> read = FIHost::LoadModel(c.xml, error);
    if (c.error == nullptr) {
      ASSERT_TRUE(read) << error;
      ASSERT_NE(read->Find("s.c"), nullptr);
      EXPECT_EQ(read->Find("p.c"), read->Find("s.c"));
      EXPECT_EQ(read->Find("q.s"), read->Find("s"));
    } else {
      EXPECT_FALSE(read);
      EXPECT_EQ(error, c.error);
    }
  }
}

TEST_F(ModelDocumentTest, SaveWritesTheDocumentForm) {
  FIHost::Model& model = Load(
      R"(<Model name="M"><Node name="a" v="1"><Key value="k"/><Node name="b"/></Node><Link target="a.b"/></Model>)");
  // Each level indents by two blanks and an empty element closes itself. The key comes before the
  // child node, and the link gains a name, b, taken from its target.
  EXPECT_EQ(model.Save(),
            "<Model name=\"M\">\n"
            "  <Node name=\"a\" v=\"1\">\n"
            "    <Key value=\"k\"/>\n"
            "    <Node name=\"b\"/>\n"
            "  </Node>\n"
            "  <Link name=\"b\" target=\"a.b\"/>\n"
            "</Model>\n");
}

TEST_F(ModelDocumentTest, DeepModelsLoadSaveChangeAndFreeWithoutRecursion) {
  // Deep enough that recursive destruction, saving or walking would exhaust the stack.
  const int depth = 9000;
  // The model is 9000 nested nodes all named n, with a link at the bottom whose target n names the
  // top-level node.
  std::string xml = "<Model name=\"R\">";
  for (int i = 0; i < depth; ++i) xml += "<Node name=\"n\">";
  xml += "<Link target=\"n\"/>";
  for (int i = 0; i < depth; ++i) xml += "</Node>";
  xml += "</Model>";
  FIHost::Model& model = Load(xml);
  std::string path = "n";
  // The path to the deepest node has 9000 segments "n" joined by '.'.
  for (int i = 1; i < depth; ++i) path += ".n";
  FI::Entry* deepest = model.Find(path);
  ASSERT_NE(deepest, nullptr);
  // The link takes its target's name, n, so one more segment leads back to the top.
  EXPECT_EQ(model.Find(path + ".n"), model.Find("n")) << "the link at the bottom";

  FIAttribute result;
  // With empty arguments, NodeRequestH gives back the node's full path, all 9000 segments.
  EXPECT_EQ(std::string(deepest->NodeRequestH(FIAttribute(), FIAttribute(), result).c_str()), path);
  hosttest::NotifyLog log;
  ASSERT_TRUE(hosttest::NotifyLog::Watch(model.Root(), log.Make("R"), FINotifyChanged));
  ASSERT_TRUE(model.SetAttribute(deepest, "v", 1));
  // A change at the bottom reaches the root's watcher as a single notification, logged as "R:2".
  EXPECT_EQ(log.Take(), std::vector<std::string>{"R:2"});

  const std::string saved = model.Save();
  std::string error;
  std::unique_ptr<FIHost::Model> copy = FIHost::LoadModel(saved, error);
  ASSERT_TRUE(copy) << error;
  EXPECT_EQ(copy->Save(), saved);
  // Removing the top node must free the whole chain, including the link back to it.
  ASSERT_TRUE(copy->Remove(copy->Find("n")));
  EXPECT_FALSE(copy->Root()->HasChildren());
}

}  // namespace

// The solver's description is part of the model: saving and loading again keeps it whole.
TEST_F(ModelDocumentTest, SaveKeepsTheSolverDescription) {
  FIHost::Model& model = Load(
      R"(<Model name="M"><Solver timeStep="0.25" stepDelayMs="5" resultChain="internal">)"
      R"(<Check><Message severity="warning" system="2" number="9">check &amp; "see"</Message></Check>)"
      R"(<Step name="a&lt;1"><Message severity="1" system="3" number="4">x &lt; y</Message></Step>)"
      R"(<Step name="b"/></Solver></Model>)");
  const std::string saved = model.Save();
  // Severity "1" is written back as "error", while text and values keep their escapes. An empty
  // Step is saved with an open tag and a close tag instead of closing itself.
  EXPECT_EQ(saved,
            "<Model name=\"M\">\n"
            "  <Solver timeStep=\"0.25\" stepDelayMs=\"5\" resultChain=\"internal\">\n"
            "    <Check>\n"
            "      <Message severity=\"warning\" system=\"2\" number=\"9\">check &amp; \"see\"</Message>\n"
            "    </Check>\n"
            "    <Step name=\"a&lt;1\">\n"
            "      <Message severity=\"error\" system=\"3\" number=\"4\">x &lt; y</Message>\n"
            "    </Step>\n"
            "    <Step name=\"b\">\n"
            "    </Step>\n"
            "  </Solver>\n"
            "</Model>\n");
  std::string error;
  std::unique_ptr<FIHost::Model> copy = FIHost::LoadModel(saved, error);
  ASSERT_TRUE(copy) << error;
  EXPECT_EQ(copy->Save(), saved);
  FI::Solver* solver = nullptr;
  // The copy's solver is fetched from the root and run, to show the loaded description is the one
  // in use.
  ASSERT_TRUE(copy->Root()->GetSolver(1, &solver));
  FI::FIMessageChain chain;
  FI::FIMessageChain& result = solver->SynchronousSolve(chain);
  ASSERT_GE(result.Count(), 1u);
  // The first message in the result is step a's, with the escape already turned back into "<".
  EXPECT_STREQ(result[0]->text, "x < y");
  EXPECT_EQ(result[0]->severity, FI::FIMessageError);
  result.DestroyAll();
  // A model without a solver description writes none.
  EXPECT_EQ(Load(R"(<Model name="E"/>)").Save(), "<Model name=\"E\"/>\n");

  // Line ends and tabs in a step's name stay what they were (as raw attribute text they would
  // read back as blanks).
  FIHost::Model& odd = Load(
      R"(<Model name="O"><Solver><Step name="a&#10;b&#9;c&#13;">)"
      R"(<Message severity="error">bad</Message></Step></Solver></Model>)");
  std::unique_ptr<FIHost::Model> oddCopy = FIHost::LoadModel(odd.Save(), error);
  ASSERT_TRUE(oddCopy) << error;
  EXPECT_EQ(oddCopy->Save(), odd.Save());
  // Line feed, tab and carriage return in a step name are saved as character references, so the
  // copy reads them unchanged.
  EXPECT_NE(odd.Save().find("<Step name=\"a&#10;b&#9;c&#13;\">"), std::string::npos) << odd.Save();
}
