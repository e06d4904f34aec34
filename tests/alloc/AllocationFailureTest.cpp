// Every factory and loader with the n-th allocation failing, for every n until one run makes
// fewer allocations: each one fails cleanly (null, false or its failure status) or gives a
// correct result, lets no exception out, and leaves no allocation and no host object behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "FICollection.h"
#include "FIHost.h"
#include "FIIterator.h"
#include "FIMatches.h"
#include "FIReference.h"
#include "alloc/FailingAllocator.h"
#include "support/Holders.h"

namespace alloctest {
namespace {

using testsupport::CollectionIteratorPtr;
using testsupport::CollectionPtr;
using testsupport::IteratorPtr;
using testsupport::ReferencePtr;

constexpr const char* kModel = R"(<Model name="R" value="root">
  <Alias name="al" path="S10.T"/>
  <Node name="S1" value="1"><Key value="k"/><Node name="T" value="1T" uom="kg"/></Node>
  <Node name="S10" value="10"><Node name="T" value="10T"/><Link target="S1"/></Node>
  <Node name="P"><Node name="c1"/><Node name="c2"/><Node name="c3"/></Node>
</Model>)";

constexpr const char* kBackup = R"(<?xml version="1.0" ?>
<CollectionBackup>
 <Pathnode id="R">
  <Pathnode id="P">
   <Pathnode id="c3" loc="1"/>
   <Pathnode id="c1" loc="0"/>
  </Pathnode>
  <Pathnode id="S10">
   <Pathnode id="T" loc="2"/>
  </Pathnode>
 </Pathnode>
</CollectionBackup>
)";

constexpr const char* kSelection = R"(<?xml version="1.0"?>
<Selection><Items>
  <Item><Path>S10.T</Path></Item><Item><Path>al</Path></Item>
  <Item><Path>P.c2</Path></Item><Item><Path>S1[T(uom)=kg].T</Path></Item>
  <Item><Path>X.Y</Path></Item>
</Items></Selection>
)";

std::string PathOf(FIIterator& it) {
  std::string text(static_cast<std::size_t>(it.GetPathLength()) + 1, '\0');
  it.GetPath(&text[0], static_cast<int>(text.size()));
  text.resize(text.size() - 1);
  return text;
}

std::string BackupOf(FICollection& c) {
  FIAttribute out;
  c.Backup(out);
  return out.c_str();
}

class AllocationFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Under a tool that puts its own operator new in place (valgrind does) nothing can be made
    // to fail here.
    const long before = LiveAllocations();
    void* probe = ::operator new(1);
    const bool own = LiveAllocations() != before;
    ::operator delete(probe);
    if (!own) GTEST_SKIP() << "operator new is not this test's own";
    std::string error;
    model_ = FIHost::LoadModel(kModel, error);
    ASSERT_TRUE(model_) << error;
  }
  void TearDown() override { model_.reset(); }

  IteratorPtr At(const std::string& path) {
    IteratorPtr it(CreateBaseFIIterator(model_->Root(), false));
    EXPECT_TRUE(it && it->MoveTo(path)) << path;
    return it;
  }

  // Runs attempt(n) for n = 1, 2, ... with the n-th allocation of the armed part failing, until
  // a run makes fewer than n allocations; then again with every allocation from the n-th on
  // failing. attempt arms the allocator around the call under test only (Armed below), checks
  // its outcome and releases what it made. After each run nothing may be left: no allocation
  // and no host object.
  template <class Attempt>
  void ForEachFailurePoint(Attempt attempt) {
    // One run without failure first: anything made once per process (tables built on first
    // use) is made here, so that it does not count as left behind.
    failAt_ = 0;
    attempt();
    for (bool andAfter : {false, true}) {
      andAfter_ = andAfter;
      for (failAt_ = 1;; ++failAt_) {
        SCOPED_TRACE("allocation " + std::to_string(failAt_) + (andAfter ? " and later" : "") +
                     " fail");
        const long heap = LiveAllocations();
        const long host = FIHost::Model::LiveObjects();
        injected_ = false;
        attempt();
        EXPECT_EQ(LiveAllocations(), heap) << "allocations left behind";
        EXPECT_EQ(FIHost::Model::LiveObjects(), host) << "host objects left behind";
        if (!injected_ || HasFailure()) break;
      }
      if (HasFailure()) return;
    }
    // The number of allocations the call made, for the log.
    std::printf("  %zu failure points\n", failAt_ - 1);
  }

  // Runs call with the current failure point armed; an exception escaping it fails the test.
  template <class Call>
  auto Armed(const char* what, Call call) -> decltype(call()) {
    decltype(call()) result{};
    try {
      if (failAt_ == 0) return call();
      FailAt fail(failAt_, andAfter_);
      result = call();
      injected_ = fail.Injected();
    } catch (const std::bad_alloc&) {
      injected_ = true;
      ADD_FAILURE() << "std::bad_alloc escaped " << what;
    } catch (...) {
      injected_ = true;
      ADD_FAILURE() << "an exception escaped " << what;
    }
    return result;
  }

  FIHost::Model& Model() { return *model_; }
  // Whether the current run fails every allocation from the chosen one on.
  bool NoMemoryLeft() const { return andAfter_; }

 private:
  std::unique_ptr<FIHost::Model> model_;
  std::size_t failAt_ = 0;
  bool andAfter_ = false;
  bool injected_ = false;
};

TEST_F(AllocationFailureTest, IteratorFactories) {
  FI::Entry* root = Model().Root();
  ForEachFailurePoint([&] {
    IteratorPtr it(
        Armed("CreateBaseFIIterator", [&] { return CreateBaseFIIterator(root, false); }));
    if (it) {
      EXPECT_EQ(PathOf(*it), "R");
    }
  });

  IteratorPtr source = At("S10.T");
  source->SetVariable("v", "1");
  ForEachFailurePoint([&] {
    IteratorPtr copy(Armed("Clone", [&] { return source->Clone(); }));
    if (copy) {
      EXPECT_EQ(copy->Compare(source.get()), 0);
      FIAttribute v;
      EXPECT_TRUE(copy->GetVariable("v", v));
    }
  });
  ForEachFailurePoint([&] {
    IteratorPtr copy(Armed("CloneFIIterator", [&] { return CloneFIIterator(source.get()); }));
    if (copy) {
      EXPECT_EQ(PathOf(*copy), "R.S10.T");
    }
  });
}

TEST_F(AllocationFailureTest, MovesByPath) {
  struct Case {
    const char* path;
    bool moves;
    const char* where;
  };
  const Case cases[] = {
      {"S10.T", true, "R.S10.T"},
      {"S1[T(uom)=kg]|[X].T", true, "R.S1(k).T"},
      {"*#1.S1.T", true, "R.S10.S1(k).T"},
      {"**.c3", true, "R.P.c3"},
      {"P.c2.x", false, "R"},
      {"S1[", false, "R"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ForEachFailurePoint([&] {
      IteratorPtr it(CreateBaseFIIterator(Model().Root(), false));
      const std::string path = c.path;
      const bool moved = Armed("MoveTo", [&] { return it->MoveTo(path); });
      // Out of memory a move may fail, but then it has not moved.
      if (moved || c.moves) {
        EXPECT_EQ(PathOf(*it), moved ? c.where : "R");
      }
      if (!c.moves) {
        EXPECT_FALSE(moved);
      }
    });
  }
}

TEST_F(AllocationFailureTest, References) {
  IteratorPtr it = At("S1.T");
  ForEachFailurePoint([&] {
    ReferencePtr reference(Armed("CreateReference", [&] { return it->CreateReference(); }));
    if (reference) {
      FIAttribute value;
      EXPECT_STREQ(reference->GetAttribute(FIAttribute("value"), value).c_str(), "1T");
    }
  });
  ReferencePtr reference(it->CreateReference());
  ASSERT_TRUE(reference);
  ForEachFailurePoint([&] {
    ReferencePtr copy(Armed("FIReference::Clone", [&] { return reference->Clone(); }));
    if (copy) {
      EXPECT_EQ(copy->Compare(it.get()), 0);
    }
  });
}

// A reference that runs out of memory while it looks its node up again has not lost its node:
// that use fails, the reference stays, and the next use finds the node.
TEST_F(AllocationFailureTest, ReferencesLookingTheirNodeUpAgain) {
  // Nothing reports changes to a reference on S10.T: it looks its way up before every use.
  const unsigned everything = ~0u;
  Model().SetAccepted(Model().Find("S10.T"), everything & ~(1u << FINotifyDeleted));
  for (const char* above : {"S10", ""}) {
    Model().SetAccepted(Model().Find(above), everything & ~(1u << FINotifyInvalid));
  }
  IteratorPtr it = At("S10.T");
  ForEachFailurePoint([&] {
    ReferencePtr reference(it->CreateReference());
    ASSERT_TRUE(reference);
    FIAttribute value;
    const std::string during = Armed("a reference's lookup", [&] {
      return std::string(reference->GetAttribute(FIAttribute("value"), value).c_str());
    });
    if (!during.empty()) {
      EXPECT_EQ(during, "10T");
    }
    value.Clear();
    EXPECT_STREQ(reference->GetAttribute(FIAttribute("value"), value).c_str(), "10T")
        << "the reference gave its node up";
  });
}

TEST_F(AllocationFailureTest, CollectionFactories) {
  ForEachFailurePoint([&] {
    CollectionPtr c(Armed("CreateFICollection", [] { return CreateFICollection(); }));
    if (c) {
      EXPECT_EQ(c->GetCount(), 0);
    }
  });
  IteratorPtr parent = At("P");
  ForEachFailurePoint([&] {
    CollectionPtr c(Armed("CreateFICollectionFromChildren",
                          [&] { return CreateFICollectionFromChildren(parent.get()); }));
    if (c) {
      EXPECT_EQ(c->GetCount(), 3);
    }
  });
}

// The all-matches walk, alias resolution and the paste path: each gives its whole answer or
// fails (a walk may end early), and the iterator they start from stays where it stood.
TEST_F(AllocationFailureTest, WalksAliasesAndPastePaths) {
  IteratorPtr root = At("");
  IteratorPtr link = At("S10.S1.T");
  int all = 0;
  {
    FIAttribute error;
    FIMatches* matches = CreateFIMatches(root.get(), "**.T", error);
    ASSERT_NE(matches, nullptr) << error.c_str();
    while (matches->Next()) ++all;
    DeleteFIMatches(matches);
    ASSERT_GT(all, 1);
  }
  ForEachFailurePoint([&] {
    FIAttribute error;
    const int found = Armed("CreateFIMatches and Next", [&] {
      FIMatches* matches = CreateFIMatches(root.get(), "**.T", error);
      if (matches == nullptr) return -1;
      int count = 0;
      while (matches->Next()) ++count;
      DeleteFIMatches(matches);
      return count;
    });
    if (found < 0) {
      // Without memory even for the message the error is null.
      if (!error.IsNull()) {
        EXPECT_STREQ(error.c_str(), "Parse error, out of memory in: **.T");
      }
    } else {
      EXPECT_LE(found, all);
    }
    EXPECT_EQ(PathOf(*root), "R");
  });
  ForEachFailurePoint([&] {
    const char* rest = nullptr;
    IteratorPtr target(Armed("ResolveAlias", [&] { return root->ResolveAlias("al", &rest); }));
    if (target) {
      EXPECT_EQ(PathOf(*target), "R.S10.T");
    }
    EXPECT_EQ(PathOf(*root), "R");
  });
  ForEachFailurePoint([&] {
    FIAttribute paste;
    Armed("GetFIPastePath", [&] { return &GetFIPastePath(link.get(), paste); });
    if (!paste.IsNull()) {
      EXPECT_STREQ(paste.c_str(), "S10.S1.T");
    }
  });
}

// Inserting a position and then a whole collection: each happens whole or not at all, and the
// collection inserted from keeps its elements in their order.
TEST_F(AllocationFailureTest, CollectionInserts) {
  IteratorPtr c1 = At("P.c1");
  IteratorPtr c3 = At("P.c3");
  IteratorPtr t = At("S10.T");
  ForEachFailurePoint([&] {
    CollectionPtr source(CreateFICollection());
    CollectionPtr target(CreateFICollection());
    ASSERT_TRUE(source && target);
    CollectionIteratorPtr from(source->CreateIterator());
    CollectionIteratorPtr at(target->CreateIterator());
    ASSERT_TRUE(from && at);
    ASSERT_TRUE(from->Insert(c3.get(), 1));
    ASSERT_TRUE(from->Insert(c1.get(), 1));
    ASSERT_TRUE(at->Insert(t.get(), 1));
    const std::string sourceBefore = BackupOf(*source);
    const int done = Armed("Insert and InsertCollection", [&] {
      return (at->Insert(c1.get(), 1) ? 1 : 0) + (at->InsertCollection(source.get(), 1) ? 2 : 0);
    });
    EXPECT_EQ(BackupOf(*source), sourceBefore);
    EXPECT_EQ(source->GetCount(), 2);
    EXPECT_EQ(target->GetCount(), (done & 2) != 0 ? 3 : (done & 1) != 0 ? 2 : 1);
  });
}

TEST_F(AllocationFailureTest, ModelDocuments) {
  std::string expected;
  {
    std::string error;
    expected = FIHost::LoadModel(kModel, error)->Save();
  }
  const std::string document = kModel;
  ForEachFailurePoint([&] {
    std::string error;
    std::unique_ptr<FIHost::Model> model =
        Armed("LoadModel", [&] { return FIHost::LoadModel(document, error); });
    if (model) {
      EXPECT_EQ(model->Save(), expected);
    } else if (!NoMemoryLeft()) {
      EXPECT_FALSE(error.empty());  // with no memory left at all, not even the message fits
    }
  });
}

TEST_F(AllocationFailureTest, BackupRestore) {
  IteratorPtr anchor = At("");
  std::string expected;
  {
    CollectionPtr c(CreateFICollection());
    ASSERT_EQ(c->Restore(anchor.get(), kBackup), 0);
    expected = BackupOf(*c);
    ASSERT_EQ(c->GetCount(), 3);
  }
  CollectionPtr c(CreateFICollection());
  ForEachFailurePoint([&] {
    const int status = Armed("Restore", [&] { return c->Restore(anchor.get(), kBackup); });
    if (status == SAX_OK) {
      EXPECT_EQ(BackupOf(*c), expected);
    } else {
      EXPECT_EQ(status, SAX_NO_MEMORY);
      EXPECT_EQ(c->GetCount(), 0);
    }
    c->Clear();
  });
}

TEST_F(AllocationFailureTest, SelectionDocuments) {
  IteratorPtr base = At("");
  std::string expected;
  {
    CollectionPtr c(CreateFICollectionFromXelcf(base.get(), kSelection));
    ASSERT_TRUE(c);
    ASSERT_EQ(c->GetCount(), 3);  // al names S10.T again, X.Y nothing
    expected = BackupOf(*c);
  }
  ForEachFailurePoint([&] {
    CollectionPtr c(Armed("CreateFICollectionFromXelcf",
                          [&] { return CreateFICollectionFromXelcf(base.get(), kSelection); }));
    if (c) {
      EXPECT_EQ(BackupOf(*c), expected);
    }
    EXPECT_EQ(PathOf(*base), "R");
  });
}

}  // namespace
}  // namespace alloctest
