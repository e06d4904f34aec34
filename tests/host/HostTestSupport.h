// Shared pieces of the host tests: a fixture that proves every host object was given back, model
// loading, counted-pointer helpers and a recorder of node notifications.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FIHost.h"

namespace hosttest {

using CursorPtr = FI::ObjectPtr<FI::EntryCursor>;
using TablePtr = FI::ObjectPtr<FI::EntryTable>;
using RecordPtr = FI::ObjectPtr<FI::EntryRecord>;

/// Every test starts and ends with the same number of live host objects.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override { baseline_ = FIHost::Model::LiveObjects(); }
  void TearDown() override {
    models_.clear();
    EXPECT_EQ(FIHost::Model::LiveObjects(), baseline_) << "host objects leaked";
  }

  /// Loads a document that must be valid; the model lives until the test ends.
  FIHost::Model& Load(const std::string& xml) {
    std::string error;
    std::unique_ptr<FIHost::Model> model = FIHost::LoadModel(xml, error);
    EXPECT_TRUE(model) << error;
    if (!model) throw std::runtime_error(error);
    models_.push_back(std::move(model));
    return *models_.back();
  }

  /// Destroys the models loaded so far (the newest first).
  void DropModels() {
    while (!models_.empty()) models_.pop_back();
  }

 private:
  long baseline_ = 0;
  std::vector<std::unique_ptr<FIHost::Model>> models_;
};

inline std::string NameOf(FI::Entry* entry) {
  if (entry == nullptr) return "<none>";
  FIAttribute name;
  return entry->GetName(name).c_str();
}

inline std::string AttributeOf(FI::Entry* entry, const char* name) {
  FIAttribute value;
  entry->GetAttribute(name, value);
  return value.IsNull() ? "<null>" : value.c_str();
}

/// A new cursor over node's members (mode 2 children, mode 1 keys).
inline CursorPtr MemberCursor(FI::Entry* node, int mode) {
  TablePtr table;
  if (!node->GetTable(table.Receive())) return CursorPtr();
  CursorPtr cursor;
  table->CreateCursor(cursor.Receive(), mode);
  return cursor;
}

/// Name of the entry at the cursor, "<none>" when there is none.
inline std::string CurrentName(FI::EntryCursor& cursor) {
  FI::EntryPtr entry;
  cursor.GetCurrent(entry);
  return NameOf(entry.get());
}

/// Names of node's children in cursor order, joined by blanks.
inline std::string ChildNames(FI::Entry* node) {
  CursorPtr cursor = MemberCursor(node, 2);
  std::string names;
  for (bool on = cursor->Seek(0, 0); on; on = cursor->Seek(1, 1)) {
    if (!names.empty()) names += ' ';
    names += CurrentName(*cursor);
  }
  return names;
}

/// Records notifications as "who:kind" texts, in delivery order.
class NotifyLog {
 public:
  /// One registered party; its address is the client pointer.
  struct Listener {
    NotifyLog* log;
    std::string name;
  };

  Listener* Make(std::string name) {
    listeners_.push_back(std::make_unique<Listener>(Listener{this, std::move(name)}));
    return listeners_.back().get();
  }

  /// Registers listener with node for kind; reports what the node answered.
  static bool Watch(FI::Entry* node, Listener* listener, FINotifyType kind) {
    return node->AttachNotify(listener, kind, &Handler);
  }

  static void Handler(void* client, FINotifyType kind) {
    auto* listener = static_cast<Listener*>(client);
    listener->log->events_.push_back(listener->name + ":" + std::to_string(static_cast<int>(kind)));
  }

  std::vector<std::string> Take() { return std::exchange(events_, {}); }

 private:
  std::vector<std::unique_ptr<Listener>> listeners_;
  std::vector<std::string> events_;
};

}  // namespace hosttest
