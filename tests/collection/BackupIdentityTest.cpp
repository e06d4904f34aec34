// Backup text of same-named siblings, keyed and keyless: what tells them apart is written, read
// back and used to find exactly their nodes again, against the same and against changed models.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CollectionTestSupport.h"

namespace colltest {
namespace {

constexpr const char* kHeader = "<?xml version=\"1.0\" ?>\n<CollectionBackup>\n";
constexpr const char* kEnd = "</CollectionBackup>\n";

// Every node carries its own "value", so the values read through a collection name its nodes.
// Under P: keyless Trays, keyed Pumps, Mixes keyless and keyed in turn (one keyed Mix's keys
// begin like another's), and Odds whose key values hold markup, blanks, a tab, the characters
// the key text escapes, bytes above 0x7F and an empty value.
constexpr const char* kModel = R"(<Model name="R"><Node name="P" value="P">
    <Node name="Tray" value="t0"/>
    <Node name="Tray" value="t1"/>
    <Node name="Tray" value="t2"><Node name="Cap" value="c2"/></Node>
    <Node name="Pump" value="p1"><Key value="P-101"/></Node>
    <Node name="Pump" value="p2"><Key value="P-102"/></Node>
    <Node name="Mix" value="m0"/>
    <Node name="Mix" value="m1"><Key value="1"/></Node>
    <Node name="Mix" value="m2"/>
    <Node name="Mix" value="m3"><Key value="1"/><Key value="7"/></Node>
    <Node name="Odd" value="o1"><Key value=" a&quot;'&lt;&gt;&amp;&#9;b,c%~ "/></Node>
    <Node name="Odd" value="o2"><Key value="caf&#xE9;&#xC3;&#xA9;"/><Key value=""/></Node>
  </Node></Model>)";

// A selection out of tree order, with a child of a same-named node; its nodes' values in order.
const std::vector<std::string> kPaths = {"P.Tray#2", "P.Pump#1", "P.Tray#2.Cap", "P.Mix#2",
                                         "P.Mix#3",      "P.Tray",   "P.Odd",    "P.Mix#1",
                                         "P.Odd#1",      "P.Tray#1"};
constexpr const char* kValues = "t2 p2 c2 m2 m3 t0 o1 m1 o2 t1";

class BackupIdentityTest : public CollectionTest {
 protected:
  // The "value" of every selected element in list order, "-" for one whose node is not found.
  static std::string Values(FICollection& c) {
    std::vector<FIAttribute> values(static_cast<std::size_t>(c.GetCount()));
    c.GetValues(FIAttribute("value"), values.data());
    std::string text;
    for (const FIAttribute& v : values) {
      text += (text.empty() ? "" : " ") + std::string(v.IsNull() ? "-" : v.c_str());
    }
    return text;
  }
  CollectionPtr Restored(const std::string& text) {
    CollectionPtr c = Empty();
    IteratorPtr anchor = At("");
    EXPECT_EQ(c->Restore(anchor.get(), text.c_str()), 0) << text;
    return c;
  }
};

// Replaces the node at path (child number index of P) by a fragment.
void ReplaceNode(FIHost::Model& m, const std::string& path, int index,
                 const std::string& fragment) {
  EXPECT_TRUE(m.Remove(m.Find(path))) << path;
  EXPECT_NE(m.Insert(m.Find("P"), fragment, index), nullptr) << m.LastError();
}

TEST_F(BackupIdentityTest, SameNamedAndKeyedNodesComeBackExactly) {
  struct Case {
    const char* name;
    std::function<void(FIHost::Model&)> change;
    const char* values;  // of the restored selection, "-" where no node is found
  };
  const Case cases[] = {
      {"unchanged", [](FIHost::Model&) {}, kValues},
      // Keyless nodes are found by ordinal: the one now standing there, whichever it is; the
      // Cap's Tray (Tray#2, now t1) has no Cap. Keyed ones keep their keys.
      {"same-named siblings inserted before",
       [](FIHost::Model& m) {
         m.Insert(m.Find("P"), R"(<Node name="Tray" value="tn"/>)", 0);
         m.Insert(m.Find("P"), R"(<Node name="Pump" value="pn"><Key value="P-100"/></Node>)", 0);
       },
       "t1 p2 - m2 m3 tn o1 m1 o2 t0"},
      // Mix#2 is now a keyed node, which a keyless ordinal never takes.
      {"a keyed same-named sibling inserted before",
       [](FIHost::Model& m) {
         m.Insert(m.Find("P"), R"(<Node name="Mix" value="mn"><Key value="0"/></Node>)", 5);
       },
       "t2 p2 c2 - m3 t0 o1 m1 o2 t1"},
      {"an ancestor renamed",
       [](FIHost::Model& m) { m.Rename(m.Find("P.Tray#2"), "Plate"); },
       "- p2 - m2 m3 t0 o1 m1 o2 t1"},
      {"the whole tree renamed",
       [](FIHost::Model& m) { m.Rename(m.Find("P"), "Q"); },
       "- - - - - - - - - -"},
      // Without t0 the Trays move up one ordinal; without m0, Mix#2 is the keyed m3.
      {"nodes removed",
       [](FIHost::Model& m) {
         m.Remove(m.Find("P.Tray"));
         m.Remove(m.Find("P.Pump"));
         m.Remove(m.Find("P.Mix"));
       },
       "- p2 - - m3 t1 o1 m1 o2 t2"},
      // A Mix keyed 1, 8 is not the one keyed 1, 7, and the one keyed 1 stays itself.
      {"keys changed",
       [](FIHost::Model& m) {
         ReplaceNode(m, "P.Pump#1", 4, R"(<Node name="Pump" value="px"><Key value="P-202"/></Node>)");
         ReplaceNode(m, "P.Mix#3", 8,
                     R"(<Node name="Mix" value="mx"><Key value="1"/><Key value="8"/></Node>)");
         ReplaceNode(m, "P.Odd", 9, R"(<Node name="Odd" value="ox"><Key value=" a"/></Node>)");
       },
       "t2 - c2 m2 - t0 - m1 o2 t1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Load(kModel);
    std::string text;
    {
      CollectionPtr c = Of(kPaths);
      ASSERT_EQ(Values(*c), kValues);
      text = BackupOf(*c);
    }
    k.change(Model());
    CollectionPtr back = Restored(text);
    EXPECT_EQ(back->GetCount(), static_cast<int>(kPaths.size()));
    EXPECT_EQ(Values(*back), k.values) << text;
    // What was found is written again as it was read.
    if (std::string(k.values) == kValues) {
      EXPECT_EQ(BackupOf(*back), text);
    }
  }
}

TEST_F(BackupIdentityTest, OnlyWhatANameCannotTellIsWritten) {
  Load(kModel);
  CollectionPtr c = Of(kPaths);
  const std::string text = BackupOf(*c);
  const char* const lines[] = {
      "  <Pathnode id=\"P\">\n",
      "   <Pathnode id=\"Tray\" loc=\"5\"/>\n",  // the first Tray: its name finds it
      "   <Pathnode id=\"Tray\" loc=\"9\" ordinal=\"1\"/>\n",
      "   <Pathnode id=\"Tray\" loc=\"0\" ordinal=\"2\">\n    <Pathnode id=\"Cap\" loc=\"2\"/>\n",
      "   <Pathnode id=\"Pump\" loc=\"1\" keys=\"P-102\"/>\n",
      "   <Pathnode id=\"Mix\" loc=\"3\" ordinal=\"2\"/>\n",
      "   <Pathnode id=\"Mix\" loc=\"4\" keys=\"1,7\"/>\n",
      "   <Pathnode id=\"Odd\" loc=\"6\" keys=\" a%22%27%3C%3E%26%09b%2Cc%25%7E \"/>\n",
      "   <Pathnode id=\"Odd\" loc=\"8\" keys=\"caf%E9%C3%A9,\"/>\n",
  };
  for (const char* line : lines) EXPECT_NE(text.find(line), std::string::npos) << line << text;
  // Unique keyless names write exactly what they always did.
  Load(R"(<Model name="R"><Node name="a"/><Node name="b"><Node name="c"/></Node></Model>)");
  CollectionPtr plain = Of({"a", "b.c"});
  EXPECT_EQ(BackupOf(*plain), std::string(kHeader) +
                                  " <Pathnode id=\"R\">\n  <Pathnode id=\"a\" loc=\"0\"/>\n"
                                  "  <Pathnode id=\"b\">\n   <Pathnode id=\"c\" loc=\"1\"/>\n"
                                  "  </Pathnode>\n </Pathnode>\n" +
                                  kEnd);
}

// Hand-written Pathnodes under P, one selected element each.
TEST_F(BackupIdentityTest, ReadingKeysAndOrdinals) {
  Load(kModel);
  struct Case {
    const char* pathnode;
    const char* value;  // of the node found, "-" for none
  };
  const Case cases[] = {
      // Names only, as backups were written before: the first same-named node, keyed or not.
      {R"(<Pathnode id="Tray" loc="0"/>)", "t0"},
      {R"(<Pathnode id="Pump" loc="0"/>)", "p1"},
      {R"(<Pathnode id="Odd" loc="0"/>)", "o1"},
      {R"(<Pathnode id="Tray"><Pathnode id="Cap" loc="0"/></Pathnode>)", "-"},
      // Keys: all of them, in order, each byte as escaped or as itself.
      {R"(<Pathnode id="Mix" keys="1,7" loc="0"/>)", "m3"},
      {R"(<Pathnode id="Mix" keys="1" loc="0"/>)", "m1"},
      {R"(<Pathnode id="Mix" keys="7,1" loc="0"/>)", "-"},
      {R"(<Pathnode id="Mix" keys="1,7,9" loc="0"/>)", "-"},
      {R"(<Pathnode id="Mix" keys="%31,%37" loc="0"/>)", "m3"},
      {R"(<Pathnode id="Odd" keys="caf%e9%c3%a9," loc="0"/>)", "o2"},
      {R"(<Pathnode id="Odd" keys="caf%E9%C3%A9" loc="0"/>)", "-"},
      {R"(<Pathnode id="Pump" keys="" loc="0"/>)", "-"},
      {R"(<Pathnode id="Pump" keys="P-10%" loc="0"/>)", "-"},
      // Ordinals count every same-named sibling; a keyed node is never taken by one.
      {R"(<Pathnode id="Tray" ordinal="2"><Pathnode id="Cap" loc="0"/></Pathnode>)", "c2"},
      {R"(<Pathnode id="Tray" ordinal="0" loc="0"/>)", "t0"},
      {R"(<Pathnode id="Mix" ordinal="2" loc="0"/>)", "m2"},
      {R"(<Pathnode id="Mix" ordinal="1" loc="0"/>)", "-"},
      {R"(<Pathnode id="Pump" ordinal="0" loc="0"/>)", "-"},
      {R"(<Pathnode id="Tray" ordinal="3" loc="0"/>)", "-"},
      {R"(<Pathnode id="Tray" ordinal="-1" loc="0"/>)", "-"},
      {R"(<Pathnode id="Tray" ordinal="2147483647" loc="0"/>)", "-"},
      {R"(<Pathnode id="Tray" ordinal="99999999999" loc="0"/>)", "-"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.pathnode);
    // Alone, and beside keyless same-named elements (those are looked up in one walk).
    for (bool beside : {false, true}) {
      std::string inside = k.pathnode;
      if (beside) {
        inside += R"(<Pathnode id="Tray" ordinal="1" loc="1"/><Pathnode id="Mix" ordinal="0"/>)";
      }
      CollectionPtr c = Restored(std::string(kHeader) + "<Pathnode id=\"R\"><Pathnode id=\"P\">" +
                                 inside + "</Pathnode></Pathnode>" + kEnd);
      const std::string values = Values(*c);
      EXPECT_EQ(values.substr(0, values.find(' ')), k.value) << values;
    }
  }
}

// A backup written before keys and ordinals were recorded restores as it did, except that a
// name shared by keyed nodes finds the first of them instead of none.
TEST_F(BackupIdentityTest, NamesOnlyBackupsRestoreAsBefore) {
  Load(kModel);
  const std::string text = std::string(kHeader) +
                           " <Pathnode id=\"R\">\n  <Pathnode id=\"P\">\n"
                           "   <Pathnode id=\"Tray\" loc=\"0\"/>\n"
                           "   <Pathnode id=\"Pump\" loc=\"1\"/>\n"
                           "   <Pathnode id=\"Mix\" loc=\"2\"/>\n"
                           "   <Pathnode id=\"Odd\" loc=\"3\"/>\n"
                           "  </Pathnode>\n </Pathnode>\n" +
                           kEnd;
  CollectionPtr c = Restored(text);
  EXPECT_EQ(Values(*c), "t0 p1 m0 o1");
  // Refreshing against a model that changed finds the first same-named node again.
  Model().Insert(Model().Find("P"), R"(<Node name="Pump" value="pn"><Key value="P-100"/></Node>)",
                 0);
  c->Refresh();
  EXPECT_EQ(Values(*c), "t0 pn m0 o1");
  // Its backup records what now tells those nodes apart.
  CollectionPtr back = Restored(BackupOf(*c));
  EXPECT_NE(BackupOf(*back).find("<Pathnode id=\"Pump\" loc=\"1\" keys=\"P-100\"/>"),
            std::string::npos)
      << BackupOf(*back);
  EXPECT_EQ(Values(*back), "t0 pn m0 o1");
}

}  // namespace
}  // namespace colltest
