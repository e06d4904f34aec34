// Helpers shared by the reference tests: a model, iterators and references on it, listeners that
// log what they are told, and a check that no host object outlives a test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FIHost.h"
#include "FIIterator.h"
#include "FIReference.h"
#include "reference/FIReferenceBase.h"
#include "support/Holders.h"
#include "support/ModelFixture.h"
#include "support/Texts.h"

namespace reftest {

using testsupport::IteratorPtr;
using testsupport::PathOf;
using testsupport::ReferencePtr;

/// The model most tests use. Two same-named units (told apart by position), two keyed streams.
constexpr const char* kPlant = R"(<Model name="R">
  <Node name="Plant" type="P">
    <Node name="Unit" value="u0">
      <Node name="T" value="1" uom="K"/>
    </Node>
    <Node name="Mixer" value="m"/>
    <Node name="Unit" value="u1">
      <Node name="T" value="2" uom="K"/>
      <Node name="P" value="3"/>
    </Node>
    <Node name="Stream" value="s5"><Key value="5"/></Node>
    <Node name="Stream" value="s7"><Key value="7"/></Node>
  </Node>
</Model>)";

/// Notification kinds as the host's acceptance bits.
constexpr unsigned kAll = 7;
constexpr unsigned kNoDeletion = kAll & ~(1u << FINotifyDeleted);
constexpr unsigned kNoInvalidation = kAll & ~(1u << FINotifyInvalid);

/// The state of a reference made by this library (0 valid, 1 stale, 2 deleted).
inline int StateOf(FIReference* ref) {
  return static_cast<fi::core::FIReferenceBase*>(ref)->StateOf();
}

/// One line of what listeners were told: "<client>:<kind>".
using Log = std::vector<std::string>;

/// A listener's client: its name, the log it writes to, and what it does when told.
struct Client {
  std::string name;
  Log* log = nullptr;
  /// When set, the listener deletes this reference (once) after logging.
  FIReference* deleteOnCall = nullptr;
  /// When set, called after logging (before any delete).
  void (*action)(Client&) = nullptr;
  void* context = nullptr;
};

inline void Listen(void* client, FINotifyType kind) {
  auto* c = static_cast<Client*>(client);
  c->log->push_back(c->name + ":" + std::to_string(static_cast<int>(kind)));
  if (c->action != nullptr) c->action(*c);
  if (FIReference* ref = c->deleteOnCall) {
    c->deleteOnCall = nullptr;
    DeleteFIReference(ref);
  }
}

/// A listener that must never be called.
inline void NeverCalled(void*, FINotifyType) { ADD_FAILURE() << "a replaced callback was called"; }

inline std::string Join(const Log& log) {
  std::string text;
  for (const std::string& line : log) text += (text.empty() ? "" : " ") + line;
  return text;
}

inline std::string Text(const FIAttribute& value) {
  return value.IsNull() ? "<null>" : value.c_str();
}

/// What a node request reading "value" answers: the value, or the failure text.
inline std::string ValueOf(FIReference& ref) {
  FIAttribute out;
  return Text(ref.NodeRequestB(FIAttribute("value"), out));
}

/// A test on the plant model (see ModelFixture), loaded afresh for each test.
class ReferenceTest : public testsupport::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    Load(kPlant);
  }

  /// A reference on the node at path.
  ReferencePtr Ref(const std::string& path) {
    IteratorPtr it = At(path);
    ReferencePtr ref(it->CreateReference());
    EXPECT_TRUE(ref) << path;
    return ref;
  }

  /// The host node at a model path ("Plant.Unit#1.T").
  FI::Entry* Node(const std::string& path) {
    FI::Entry* node = model_->Find(path);
    EXPECT_NE(node, nullptr) << path;
    return node;
  }

  /// Makes the node at path refuse the deletion registration and every node above it refuse
  /// the invalidation registration: a reference made there afterwards is untracked.
  void Untrack(const std::string& path) {
    model_->SetAccepted(Node(path), kNoDeletion);
    std::string above = path;
    while (true) {
      const std::size_t dot = above.rfind('.');
      above = dot == std::string::npos ? "" : above.substr(0, dot);
      model_->SetAccepted(Node(above), kNoInvalidation);
      if (above.empty()) break;
    }
  }
};

}  // namespace reftest
