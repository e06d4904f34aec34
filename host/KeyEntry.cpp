// Key entries.
#include "KeyEntry.h"

#include <cstring>

namespace FIHost::detail {

// The constructor is private, so key entries are made only here. Adopt takes over the new object's
// single reference rather than adding another.
FI::ObjectPtr<KeyEntry> KeyEntry::Create(std::string value) {
  return FI::ObjectPtr<KeyEntry>::Adopt(new KeyEntry(std::move(value)));
}

// The name and the "value" attribute are the same text: a key entry made from "7" has the name "7"
// and its "value" attribute reads "7".
FIAttribute& KeyEntry::GetName(FIAttribute& out) {
  out = value_;
  return out;
}

FIAttribute& KeyEntry::GetAttribute(const FIAttribute& name, FIAttribute& value) {
  // The match is exact and case-sensitive on the C text of name, so "Value" or "value " clears the
  // result instead.
  if (std::strcmp(name.c_str(), "value") == 0) {
    value = value_;
  } else {
    value.Clear();
  }
  return value;
}

// All nine node requests end here: each ignores its arguments and returns this same fixed text in
// result.
FIAttribute& KeyEntry::Unsupported(FIAttribute& result) {
  result = "Not supported by a key entry";
  return result;
}

FIAttribute& KeyEntry::NodeRequestA(const FIAttribute&, const FIAttribute&, const FIAttribute&,
                                    FIAttribute& result) {
  return Unsupported(result);
}
FIAttribute& KeyEntry::NodeRequestB(const FIAttribute&, FIAttribute& result) {
  return Unsupported(result);
}
FIAttribute& KeyEntry::NodeRequestC(const FIAttribute&, FIAttribute& result) {
  return Unsupported(result);
}
FIAttribute& KeyEntry::NodeRequestD(const FIAttribute&, const FIAttribute&, FIAttribute& result) {
  return Unsupported(result);
}
FIAttribute& KeyEntry::NodeRequestE(const FIAttribute&, const FIAttribute&, const FIAttribute&,
                                    FIAttribute& result) {
  return Unsupported(result);
}
FIAttribute& KeyEntry::NodeRequestF(const FIAttribute&, const FIAttribute&, FIAttribute& result) {
  return Unsupported(result);
}
FIAttribute& KeyEntry::NodeRequestG(const FIAttribute&, const FIAttribute&, const FIAttribute&,
                                    FIAttribute& result) {
  return Unsupported(result);
}
FIAttribute& KeyEntry::NodeRequestH(const FIAttribute&, const FIAttribute&, FIAttribute& result) {
  return Unsupported(result);
}
FIAttribute& KeyEntry::NodeRequestI(const FIAttribute&, const FIAttribute&, FIAttribute& result) {
  return Unsupported(result);
}

// GetEntry, GetTable and GetSolver write null to *out only when out itself is non-null, so a
// caller may pass null and still gets false.
bool KeyEntry::GetEntry(FI::EntryRecord** out) {
  if (out != nullptr) *out = nullptr;
  return false;
}

bool KeyEntry::GetTable(FI::EntryTable** out) {
  if (out != nullptr) *out = nullptr;
  return false;
}

// Nothing is stored on attach, so detach has nothing to find and also answers false.
bool KeyEntry::AttachNotify(void*, FINotifyType, FINotifyHandler) { return false; }
bool KeyEntry::DettachNotify(void*, FINotifyType) { return false; }

bool KeyEntry::GetSolver(int, FI::Solver** out) {
  if (out != nullptr) *out = nullptr;
  return false;
}

}  // namespace FIHost::detail
