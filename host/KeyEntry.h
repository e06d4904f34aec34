// A key entry of a node (<Key value="..."/>): an entry whose name and attribute "value" are the
// key's value. Immutable, so it needs no lock.
#pragma once

#include <string>

#include "HostEntry.h"

namespace FIHost::detail {

class KeyEntry final : public HostEntry {
 public:
  /// A new key entry with one reference.
  static FI::ObjectPtr<KeyEntry> Create(std::string value);

  const std::string& Value() const { return value_; }

  /// The key's value.
  FIAttribute& GetName(FIAttribute& out) override;
  /// "value" gives the key's value; any other name null.
  FIAttribute& GetAttribute(const FIAttribute& name, FIAttribute& value) override;
  /// The node requests are not served by key entries: result is an error text.
  FIAttribute& NodeRequestA(const FIAttribute& a, const FIAttribute& b, const FIAttribute& c,
                            FIAttribute& result) override;
  /// No attribute record: false, *out null.
  bool GetEntry(FI::EntryRecord** out) override;
  bool HasChildren() override { return false; }
  /// No member table: false, *out null.
  bool GetTable(FI::EntryTable** out) override;
  /// Key entries accept no registrations.
  bool AttachNotify(void* client, FINotifyType kind, FINotifyHandler handler) override;
  bool DettachNotify(void* client, FINotifyType kind) override;
  FIAttribute& NodeRequestB(const FIAttribute& a, FIAttribute& result) override;
  FIAttribute& NodeRequestC(const FIAttribute& a, FIAttribute& result) override;
  FIAttribute& NodeRequestD(const FIAttribute& a, const FIAttribute& b,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestE(const FIAttribute& a, const FIAttribute& b, const FIAttribute& c,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestF(const FIAttribute& a, const FIAttribute& b,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestG(const FIAttribute& a, const FIAttribute& b, const FIAttribute& c,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestH(const FIAttribute& a, const FIAttribute& b,
                            FIAttribute& result) override;
  FIAttribute& NodeRequestI(const FIAttribute& a, const FIAttribute& b,
                            FIAttribute& result) override;
  void SetDisplay(FI::Display*) override {}
  /// Key entries have no solver: false, *out null.
  bool GetSolver(int kind, FI::Solver** out) override;

 private:
  explicit KeyEntry(std::string value) : value_(std::move(value)) {}
  ~KeyEntry() override = default;

  FIAttribute& Unsupported(FIAttribute& result);

  std::string value_;
};

}  // namespace FIHost::detail
