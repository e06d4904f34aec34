// Collection elements against the in-memory host: capture, matching, relocation after edits,
// duplicates, unresolved chains, deep trees and nodes without a member table.
#include "collection/FICollectionElement.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FIHost.h"
#include "support/ModelFixture.h"

using fi::core::FICollectionElement;

namespace {

constexpr const char* kModel = R"(<Model name="R">
  <Node name="P">
    <Node name="n" value="n0"/>
    <Node name="m" value="m0"/>
    <Node name="n" value="n1"/>
    <Node name="n" value="n2"/>
  </Node>
  <Node name="K">
    <Node name="k" value="k1"><Key value="1"/></Node>
    <Node name="k" value="k25"><Key value="2"/><Key value="5"/></Node>
    <Node name="k" value="k3"><Key value="3"/></Node>
    <Node name="k" value="k17"><Key value="1"/><Key value="7"/></Node>
  </Node>
</Model>)";

std::string ValueOf(const FI::EntryPtr& node) {
  if (!node) return "<none>";
  FIAttribute value;
  node->GetAttribute(FIAttribute("value"), value);
  return value.IsNull() ? "<null>" : value.c_str();
}

std::string Join(const std::vector<FIAttribute>& values) {
  std::string text;
  for (const FIAttribute& v : values) text += (text.empty() ? "" : ",") + std::string(v.c_str());
  return text;
}

// Every resolved child precedes every unresolved one, and resolved ones ascend by node.
void ExpectOrdered(const FICollectionElement& element) {
  const FICollectionElement* before = nullptr;
  for (const FICollectionElement* child : element.children) {
    EXPECT_EQ(child->parent, &element);
    if (before != nullptr) {
      if (!before->node) {
        EXPECT_FALSE(child->node) << "a resolved child sorts after an unresolved one";
      } else if (child->node) {
        EXPECT_LT(before->node->Compare(child->node), 0) << "children out of node order";
      }
    }
    before = child;
  }
}

class ElementTest : public testsupport::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    Start();
  }
  // A fresh model with a root element on its top node, in place of any made before.
  void Start() {
    root_.reset();
    Load(kModel);
    if (HasFatalFailure()) return;
    root_ = std::make_unique<FICollectionElement>(nullptr, nullptr,
                                                  FI::EntryPtr::Retain(model_->Root()));
    root_->name = "Top";
  }
  void TearDown() override {
    root_.reset();  // its elements hold nodes of the model
    ModelFixture::TearDown();
  }

  FI::EntryPtr Node(const char* path) {
    FI::Entry* node = model_->Find(path);
    EXPECT_NE(node, nullptr) << path;
    return FI::EntryPtr::Retain(node);
  }

  // An element for the node at path under parent, named and captured as a collection does.
  FICollectionElement* Add(FICollectionElement* parent, const char* path) {
    auto element = std::make_unique<FICollectionElement>(parent, nullptr, Node(path));
    element->node->GetName(element->name);
    EXPECT_TRUE(parent->InsertChild(element.get())) << path;
    element->Capture();
    return element.release();
  }

  // An element that knows only its name and ordinal, as one read back from text.
  FICollectionElement* Named(FICollectionElement* parent, const char* name, int ordinal = 0) {
    auto element = std::make_unique<FICollectionElement>(parent, nullptr, FI::EntryPtr());
    element->name = name;
    element->ordinal = ordinal;
    EXPECT_TRUE(parent->InsertChild(element.get()));
    return element.release();
  }

  std::unique_ptr<FICollectionElement> root_;
};

TEST_F(ElementTest, CaptureRecordsKeysOrOrdinal) {
  struct Case {
    const char* parent;
    const char* path;
    int ordinal;
    const char* values;
  };
  const Case cases[] = {
      {"P", "P.n", 0, ""},   {"P", "P.n#1", 1, ""},    {"P", "P.n#2", 2, ""},
      {"P", "P.m", 0, ""},   {"K", "K.k", 0, "1"},     {"K", "K.k#1", 0, "2,5"},
      {"K", "K.k#2", 0, "3"}, {"K", "K.k#3", 0, "1,7"},
  };
  FICollectionElement* p = Add(root_.get(), "P");
  FICollectionElement* k = Add(root_.get(), "K");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FICollectionElement* element = Add(std::string(c.parent) == "P" ? p : k, c.path);
    EXPECT_EQ(element->ordinal, c.ordinal);
    EXPECT_EQ(Join(element->values), c.values);
    EXPECT_EQ(element->loc, -1);
    EXPECT_EQ(element->collection, nullptr);
  }
  ExpectOrdered(*p);
  ExpectOrdered(*k);
}

TEST_F(ElementTest, MatchesByOrdinalOrByKeyValues) {
  FICollectionElement* p = Add(root_.get(), "P");
  FICollectionElement* k = Add(root_.get(), "K");
  FICollectionElement* second = Add(p, "P.n#1");
  FICollectionElement* one = Add(k, "K.k");
  FICollectionElement* oneSeven = Add(k, "K.k#3");
  struct Case {
    FICollectionElement* element;
    const char* candidate;
    int n;
    bool matches;
  };
  const Case cases[] = {
      {second, "P.n#1", 1, true},   // same ordinal
      {second, "P.n#1", 0, false},  // another ordinal
      {second, "P.n#2", 1, true},   // without keys only the ordinal counts
      {one, "K.k", 0, true},        // same key values
      {one, "K.k", 5, true},        // keyed nodes ignore the candidate number
      {one, "K.k#3", 0, false},     // more key entries than stored values
      {oneSeven, "K.k#3", 0, true},  // all stored values
      {oneSeven, "K.k", 0, false},   // fewer key entries than stored values: another node
      {one, "K.k#2", 0, false},     // another key value
      {one, "P.n", 0, false},       // a keyed element never takes a node without key entries
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.candidate) + " as candidate " + std::to_string(c.n));
    FI::EntryPtr own = c.element->node;
    // Matches judges whatever node the element holds; take it out of the set meanwhile.
    ASSERT_TRUE(c.element->parent->RemoveChild(c.element));
    c.element->node = Node(c.candidate);
    EXPECT_EQ(c.element->Matches(c.n), c.matches);
    c.element->node = own;
    ASSERT_TRUE(c.element->parent->InsertChild(c.element));
  }
  // A root matches any candidate; an element without a node matches nothing.
  EXPECT_TRUE(root_->Matches(3));
  FICollectionElement loose(p, nullptr, FI::EntryPtr());
  EXPECT_FALSE(loose.Matches(0));
}

// What each element finds after one edit of the model, by the value of the node found.
TEST_F(ElementTest, RelocateAfterEdits) {
  struct Case {
    const char* edit;
    std::function<void(FIHost::Model&)> apply;
    const char* expected;  // P, n, n#1, n#2, K, k, k#1, k#2
  };
  const Case cases[] = {
      {"none", [](FIHost::Model&) {}, "-,n0,n1,n2,-,k1,k25,k3"},
      {"insert n before P.n",
       [](FIHost::Model& m) {
         ASSERT_NE(m.Insert(m.Find("P"), R"(<Node name="n" value="new"/>)", 0), nullptr);
       },
       "-,new,n0,n1,-,k1,k25,k3"},
      {"insert k(3,9) before K.k",
       [](FIHost::Model& m) {
         ASSERT_NE(
             m.Insert(m.Find("K"),
                      R"(<Node name="k" value="k39"><Key value="3"/><Key value="9"/></Node>)", 0),
             nullptr);
       },
       "-,n0,n1,n2,-,k1,k25,k3"},
      {"insert k(3) before K.k",
       [](FIHost::Model& m) {
         ASSERT_NE(
             m.Insert(m.Find("K"), R"(<Node name="k" value="k3b"><Key value="3"/></Node>)", 0),
             nullptr);
       },
       "-,n0,n1,n2,-,k1,k25,k3b"},
      {"insert keyless k before K.k",
       [](FIHost::Model& m) {
         ASSERT_NE(m.Insert(m.Find("K"), R"(<Node name="k" value="plain"/>)", 0), nullptr);
       },
       "-,n0,n1,n2,-,k1,k25,k3"},
      {"remove P.n#1", [](FIHost::Model& m) { ASSERT_TRUE(m.Remove(m.Find("P.n#1"))); },
       "-,n0,n2,<none>,-,k1,k25,k3"},
      {"remove K.k#2", [](FIHost::Model& m) { ASSERT_TRUE(m.Remove(m.Find("K.k#2"))); },
       "-,n0,n1,n2,-,k1,k25,<none>"},
      {"rename P", [](FIHost::Model& m) { ASSERT_TRUE(m.Rename(m.Find("P"), "Q")); },
       "<none>,<none>,<none>,<none>,-,k1,k25,k3"},
      {"set value of P.n",
       [](FIHost::Model& m) {
         ASSERT_TRUE(m.SetAttribute(m.Find("P.n"), "value", FIAttribute("changed")));
       },
       "-,changed,n1,n2,-,k1,k25,k3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    Start();
    FICollectionElement* p = Add(root_.get(), "P");
    FICollectionElement* k = Add(root_.get(), "K");
    std::vector<FICollectionElement*> order = {p,   Add(p, "P.n"),   Add(p, "P.n#1"),
                                               Add(p, "P.n#2"), k,   Add(k, "K.k"),
                                               Add(k, "K.k#1"), Add(k, "K.k#2")};
    ASSERT_NO_FATAL_FAILURE(c.apply(*model_));
    root_->Relocate(true, true);
    std::string found;
    for (FICollectionElement* e : order) {
      if (!found.empty()) found += ',';
      found += (e == p || e == k) && e->node ? "-" : ValueOf(e->node);
    }
    EXPECT_EQ(found, c.expected);
    EXPECT_EQ(root_->children.size(), 2u);
    EXPECT_EQ(p->children.size(), 3u);
    EXPECT_EQ(k->children.size(), 3u);
    ExpectOrdered(*root_);
    ExpectOrdered(*p);
    ExpectOrdered(*k);
  }
}

TEST_F(ElementTest, RelocatedSiblingsKeepTheirOrdinalOrder) {
  FICollectionElement* p = Add(root_.get(), "P");
  FICollectionElement* n0 = Add(p, "P.n");
  FICollectionElement* n1 = Add(p, "P.n#1");
  root_->Relocate(true, true);
  EXPECT_EQ(ValueOf(n0->node), "n0");
  EXPECT_EQ(ValueOf(n1->node), "n1");
  // The set follows the nodes found: the first same-named sibling comes first.
  ASSERT_EQ(p->children.size(), 2u);
  EXPECT_EQ(*p->children.begin(), n0);
}

TEST_F(ElementTest, SiblingFoundOnTheSameNodeIsKeptUnresolved) {
  FICollectionElement* p = Add(root_.get(), "P");
  // Two elements that describe the same node (as two backup entries could).
  FICollectionElement* a = Named(p, "n");
  FICollectionElement* b = Named(p, "n");
  FICollectionElement* below = Named(b, "x");
  root_->Relocate(true, true);
  ASSERT_EQ(p->children.size(), 2u);
  EXPECT_EQ(ValueOf(a->node), "n0");  // put back first
  EXPECT_FALSE(b->node);               // kept, unresolved, after it
  EXPECT_EQ(*p->children.rbegin(), b);
  EXPECT_FALSE(below->node);
  EXPECT_EQ(below->parent, b);
  ExpectOrdered(*p);
  // Asking again finds the same conflict: b stays unresolved and in the set.
  EXPECT_FALSE(b->GetNode());
  EXPECT_EQ(p->children.size(), 2u);
  EXPECT_EQ(p->FindChild(a->node), a);
}

TEST_F(ElementTest, RemovedKeyedNodeIsNotReplacedByOneWithFewerKeys) {
  ASSERT_NE(model_->Insert(model_->Find("K"), R"(<Node name="k" value="k2"><Key value="2"/></Node>)",
                           -1),
            nullptr);
  FICollectionElement* k = Add(root_.get(), "K");
  FICollectionElement* twoFive = Add(k, "K.k#1");  // stored 2,5
  FICollectionElement* two = Add(k, "K.k#4");      // stored 2
  ASSERT_TRUE(model_->Remove(model_->Find("K.k#1")));
  // k(2) is the node of the element that stored 2 alone; k(2,5) is gone, and a node whose keys
  // are only the first of the stored values is another node.
  root_->Relocate(true, true);
  ASSERT_EQ(k->children.size(), 2u);
  EXPECT_EQ(ValueOf(two->node), "k2");
  EXPECT_FALSE(twoFive->node);
  EXPECT_EQ(*k->children.begin(), two);
  ExpectOrdered(*k);
}

// With the model unchanged every keyed node is found again, also one whose key values begin
// with those of a sibling before it.
TEST_F(ElementTest, KeyedNodeIsNotTakenForASiblingWithFewerKeys) {
  FICollectionElement* k = Add(root_.get(), "K");
  FICollectionElement* oneSeven = Add(k, "K.k#3");  // stored 1,7; k(1) comes before it
  root_->Relocate(true, true);
  EXPECT_EQ(ValueOf(oneSeven->node), "k17");
  FICollectionElement* one = Add(k, "K.k");
  root_->Relocate(true, true);
  EXPECT_EQ(ValueOf(one->node), "k1");
  EXPECT_EQ(ValueOf(oneSeven->node), "k17");
  ExpectOrdered(*k);
}

TEST_F(ElementTest, RootNeverFindsANode) {
  FICollectionElement* p = Add(root_.get(), "P");
  root_->Relocate(false, false);
  EXPECT_FALSE(root_->node);
  EXPECT_FALSE(root_->GetNode());
  // Without a root node nothing below it is found either; the tree stays whole.
  root_->Relocate(true, true);
  EXPECT_FALSE(p->node);
  EXPECT_EQ(root_->children.size(), 1u);
}

TEST_F(ElementTest, GetNodeResolvesUnresolvedAncestorsFirst) {
  FICollectionElement* p = Named(root_.get(), "P");
  FICollectionElement* n = Named(p, "n", 1);
  FI::EntryPtr found = n->GetNode();
  EXPECT_EQ(ValueOf(found), "n1");
  EXPECT_EQ(ValueOf(n->node), "n1");
  EXPECT_EQ(p->node.get(), model_->Find("P"));
  // Resolving moved p within the root's set: it is found there by its node now.
  EXPECT_EQ(root_->FindChild(p->node), p);
  EXPECT_EQ(p->FindChild(n->node), n);
  // A second GetNode hands out another reference to the same node.
  EXPECT_EQ(n->GetNode(), found);
}

TEST_F(ElementTest, InsertChildRefusesASecondElementForOneNode) {
  FICollectionElement* p = Add(root_.get(), "P");
  auto twin = std::make_unique<FICollectionElement>(root_.get(), nullptr, Node("P"));
  EXPECT_FALSE(root_->InsertChild(twin.get()));
  EXPECT_EQ(root_->FindChild(Node("P")), p);
  EXPECT_EQ(root_->FindChild(FI::EntryPtr()), nullptr);
  EXPECT_FALSE(root_->InsertChild(root_.get()));
  EXPECT_FALSE(root_->RemoveChild(twin.get()));
  // Unresolved elements are all kept, in the order they were inserted.
  FICollectionElement* u1 = Named(root_.get(), "u");
  FICollectionElement* u2 = Named(root_.get(), "u");
  std::vector<FICollectionElement*> inOrder(root_->children.begin(), root_->children.end());
  EXPECT_EQ(inOrder, (std::vector<FICollectionElement*>{p, u1, u2}));
}

// A chain far deeper than any call stack could follow one level per call.
TEST_F(ElementTest, DeepChainsNeedNoRecursion) {
  constexpr int kDepth = 100000;
  FICollectionElement* deepest = root_.get();
  for (int i = 0; i < kDepth; ++i) deepest = Named(deepest, "missing");
  EXPECT_FALSE(deepest->GetNode());
  root_->Relocate(true, true);
  EXPECT_FALSE(deepest->node);
  EXPECT_EQ(deepest->parent->children.size(), 1u);
  root_.reset();  // destroys the whole chain
  auto again = std::make_unique<FICollectionElement>(nullptr, nullptr, FI::EntryPtr());
  FICollectionElement* tip = again.get();
  for (int i = 0; i < kDepth; ++i) tip = Named(tip, "x");
  again.reset();
}

// A node that gives no member table: no key entries, no children.
class TablelessNode final : public FI::Entry {
 public:
  int AddRef() override { return ++refs_; }
  int Release() override {
    const int left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  FIAttribute& GetName(FIAttribute& out) override { return out = "T"; }
  FIAttribute& GetAttribute(const FIAttribute&, FIAttribute& value) override {
    value.Clear();
    return value;
  }
  FIAttribute& NodeRequestA(const FIAttribute&, const FIAttribute&, const FIAttribute&,
                            FIAttribute& r) override {
    return r;
  }
  bool GetEntry(FI::EntryRecord** out) override {
    *out = nullptr;
    return false;
  }
  bool HasChildren() override { return true; }  // claims children, yet gives no table
  bool GetTable(FI::EntryTable** out) override {
    ++tableRequests;
    *out = nullptr;
    return false;
  }
  bool AttachNotify(void*, FINotifyType, FINotifyHandler) override { return false; }
  bool DettachNotify(void*, FINotifyType) override { return false; }
  int Compare(const FI::EntryPtr& other) override {
    return other.get() == this ? 0 : (other.get() < this ? 1 : -1);
  }
  FIAttribute& NodeRequestB(const FIAttribute&, FIAttribute& r) override { return r; }
  FIAttribute& NodeRequestC(const FIAttribute&, FIAttribute& r) override { return r; }
  FIAttribute& NodeRequestD(const FIAttribute&, const FIAttribute&, FIAttribute& r) override {
    return r;
  }
  FIAttribute& NodeRequestE(const FIAttribute&, const FIAttribute&, const FIAttribute&,
                            FIAttribute& r) override {
    return r;
  }
  FIAttribute& NodeRequestF(const FIAttribute&, const FIAttribute&, FIAttribute& r) override {
    return r;
  }
  FIAttribute& NodeRequestG(const FIAttribute&, const FIAttribute&, const FIAttribute&,
                            FIAttribute& r) override {
    return r;
  }
  FIAttribute& NodeRequestH(const FIAttribute&, const FIAttribute&, FIAttribute& r) override {
    return r;
  }
  FIAttribute& NodeRequestI(const FIAttribute&, const FIAttribute&, FIAttribute& r) override {
    return r;
  }
  void SetDisplay(FI::Display*) override {}
  bool GetSolver(int, FI::Solver** out) override {
    *out = nullptr;
    return false;
  }

  int tableRequests = 0;

 private:
  ~TablelessNode() override = default;
  int refs_ = 0;
};

TEST(ElementWithoutTable, ActsAsNodeWithoutKeysOrChildren) {
  TablelessNode* raw = new TablelessNode;
  FI::EntryPtr tableless = FI::EntryPtr::Retain(raw);
  FICollectionElement top(nullptr, nullptr, tableless);
  top.name = "Top";
  // As a node of its own: no values; as a parent: no children to count or search.
  auto* child = new FICollectionElement(&top, nullptr, tableless);
  child->name = "T";
  ASSERT_TRUE(top.InsertChild(child));
  child->Capture();
  EXPECT_TRUE(child->values.empty());
  EXPECT_EQ(child->ordinal, 0);
  EXPECT_TRUE(child->Matches(0));
  EXPECT_FALSE(child->Matches(1));
  top.Relocate(true, true);
  EXPECT_FALSE(child->node);
  EXPECT_FALSE(child->GetNode());
  EXPECT_GT(raw->tableRequests, 0);
}

}  // namespace
