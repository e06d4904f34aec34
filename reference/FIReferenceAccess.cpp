// FIReferenceBase: the guarded operations, each forwarded to the reference's iterator once the
// validation guard lets it through.
#include "reference/FIReferenceBase.h"

using fi::core::FIReferenceBase;

namespace {

// What DumpTree writes before the node's markup.
constexpr const char kTreePreamble[] = "                                           \n";
// sizeof counts the terminating null as well, so 43 blanks plus the line feed plus the null give
// 45.
static_assert(sizeof(kTreePreamble) == 43 + 2, "43 blanks and a line feed");

// These texts are what Forward leaves in out when the guard refuses, so node requests report the
// failure in their result instead of raising.
constexpr const char kNodeDeleted[] = "Node deleted";
constexpr const char kNodeInvalid[] = "Node invalid";

}  // namespace

// InUse is taken before Enter, because Revalidate may mark the reference deleted and tell
// listeners, and a listener may call Delete. The holder delays that destruction until Forward has
// returned. Neither failure branch calls Leave: a deleted reference has dropped its registrations,
// and one that could not be revalidated is already stale or deleted.
template <class Request>
FIAttribute& FIReferenceBase::Forward(FIAttribute& out, Request&& request) {
  InUse use(*this);
  switch (Enter()) {
    case Guard::kDeleted:
      out = kNodeDeleted;
      return out;
    case Guard::kInvalid:
      out = kNodeInvalid;
      return out;
    case Guard::kPass:
      break;
  }
  // The iterator may answer with an attribute other than out, so the answer is copied, and the
  // caller always reads its result from out.
  FIAttribute& answer = request();
  if (&answer != &out) out = answer;
  // For an untracked reference, Leave records the position and makes the reference stale, so the
  // next use looks its path up again.
  Leave();
  return out;
}

// Unlike Forward, a refused guard leaves out empty here rather than holding a failure text.
FIAttribute& FIReferenceBase::GetAttribute(const FIAttribute& name, FIAttribute& out) {
  InUse use(*this);
  out.Clear();
  if (Enter() != Guard::kPass) return out;
  FIAttribute& answer = iterator_->GetAttribute(name, out);
  if (&answer != &out) out = answer;
  Leave();
  return out;
}

FIAttribute& FIReferenceBase::NodeRequestA(const FIAttribute& a, const FIAttribute& b,
                                           const FIAttribute& c, FIAttribute& out) {
  // The lambda captures the arguments by reference; Forward calls it only while they are still
  // alive.
  return Forward(out, [&]() -> FIAttribute& { return iterator_->NodeRequestA(a, b, c, out); });
}

FIAttribute& FIReferenceBase::NodeRequestB(const FIAttribute& a, FIAttribute& out) {
  return Forward(out, [&]() -> FIAttribute& { return iterator_->NodeRequestB(a, out); });
}

FIAttribute& FIReferenceBase::NodeRequestC(const FIAttribute& a, FIAttribute& out) {
  return Forward(out, [&]() -> FIAttribute& { return iterator_->NodeRequestC(a, out); });
}

FIAttribute& FIReferenceBase::NodeRequestD(const FIAttribute& a, const FIAttribute& b,
                                           FIAttribute& out) {
  return Forward(out, [&]() -> FIAttribute& { return iterator_->NodeRequestD(a, b, out); });
}

FIAttribute& FIReferenceBase::NodeRequestE(const FIAttribute& a, const FIAttribute& b,
                                           const FIAttribute& c, FIAttribute& out) {
  return Forward(out, [&]() -> FIAttribute& { return iterator_->NodeRequestE(a, b, c, out); });
}

FIAttribute& FIReferenceBase::NodeRequestF(const FIAttribute& a, const FIAttribute& b,
                                           FIAttribute& out) {
  return Forward(out, [&]() -> FIAttribute& { return iterator_->NodeRequestF(a, b, out); });
}

FIAttribute& FIReferenceBase::NodeRequestG(const FIAttribute& a, const FIAttribute& b,
                                           const FIAttribute& c, FIAttribute& out) {
  return Forward(out, [&]() -> FIAttribute& { return iterator_->NodeRequestG(a, b, c, out); });
}

FIAttribute& FIReferenceBase::NodeRequestH(const FIAttribute& a, const FIAttribute& b,
                                           FIAttribute& out) {
  return Forward(out, [&]() -> FIAttribute& { return iterator_->NodeRequestH(a, b, out); });
}

FIAttribute& FIReferenceBase::NodeRequestI(const FIAttribute& a, const FIAttribute& b,
                                           FIAttribute& out) {
  return Forward(out, [&]() -> FIAttribute& { return iterator_->NodeRequestI(a, b, out); });
}

// An empty pointer stands for both a deleted reference and one that could not be revalidated.
FI::ObjectPtr<FI::EntryRecord> FIReferenceBase::GetEntry() {
  InUse use(*this);
  if (Enter() != Guard::kPass) return FI::ObjectPtr<FI::EntryRecord>();
  FI::ObjectPtr<FI::EntryRecord> record = iterator_->GetEntry();
  Leave();
  return record;
}

// When the guard refuses, the variable is not set, and nothing tells the caller.
void FIReferenceBase::SetVariable(const char* name, const char* value) {
  InUse use(*this);
  if (Enter() != Guard::kPass) return;
  iterator_->SetVariable(name, value);
  Leave();
}

void FIReferenceBase::SetVariable(const char* name, const FIAttribute& value) {
  InUse use(*this);
  if (Enter() != Guard::kPass) return;
  iterator_->SetVariable(name, value);
  Leave();
}

void FIReferenceBase::SetVariable(const FIAttribute& name, const FIAttribute& value) {
  InUse use(*this);
  if (Enter() != Guard::kPass) return;
  iterator_->SetVariable(name, value);
  Leave();
}

// The value is cleared first, so a false result always comes with an empty value, whether the
// guard refused or the variable was not found.
bool FIReferenceBase::GetVariable(const char* name, FIAttribute& value) {
  InUse use(*this);
  value.Clear();
  if (Enter() != Guard::kPass) return false;
  const bool found = iterator_->GetVariable(name, value);
  Leave();
  return found;
}

bool FIReferenceBase::GetVariable(const FIAttribute& name, FIAttribute& value) {
  InUse use(*this);
  value.Clear();
  if (Enter() != Guard::kPass) return false;
  const bool found = iterator_->GetVariable(name, value);
  Leave();
  return found;
}

// On refusal, out stays cleared and nothing is appended to it.
void FIReferenceBase::DumpAttributes(FIAttribute& out, int mode, int count,
                                     const FIAttribute* names) {
  InUse use(*this);
  out.Clear();
  if (Enter() != Guard::kPass) return;
  iterator_->DumpAttributes(out, mode, count, names);
  Leave();
}

void FIReferenceBase::DumpNode(FIAttribute& out, int level, int mode, int count,
                               const FIAttribute* names) {
  InUse use(*this);
  out.Clear();
  if (Enter() != Guard::kPass) return;
  iterator_->DumpNode(out, level, mode, count, names);
  Leave();
}

FIAttribute& FIReferenceBase::DumpTree(FIAttribute& out, int mode, int count,
                                       const FIAttribute* names) {
  InUse use(*this);
  out.Clear();
  if (Enter() != Guard::kPass) return out;
  // The type is changed to text before the preamble is appended. The node is then dumped at level
  // 1 below that preamble, whereas DumpNode lets the caller choose the level.
  out.ChangeType(FIAttribute::FT_TEXT);
  out.Append(kTreePreamble);
  iterator_->DumpNode(out, 1, mode, count, names);
  Leave();
  return out;
}
