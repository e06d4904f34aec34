// FIIteratorBase: per-level variables, their lookup from the current level outwards, and the
// frame variable listing.
#include "iterator/FIIteratorBase.h"

using fi::core::FIIteratorBase;
using fi::core::FIVariableTable;

namespace {

// The type tag of the listing, ending with the quote that opens the value.
const char* TypeTag(FIAttribute::FT_TYPE type) {
  // FT_STRING and FT_TEXT share the STRING tag, and any other type value falls through to UNKNWN;
  // every tag ends in a tab and the opening quote that DumpFrames closes after the value.
  switch (type) {
    case FIAttribute::FT_NULL:
      return "NULL\t\"";
    case FIAttribute::FT_INT:
      return "INT\t\"";
    case FIAttribute::FT_REAL:
      return "REAL\t\"";
    case FIAttribute::FT_STRING:
    case FIAttribute::FT_TEXT:
      return "STRING\t\"";
  }
  return "UNKNWN\t\"";
}

}  // namespace

FIVariableTable& FIIteratorBase::WritableVariables() {
  // The table is made on the first write only, so an iterator that never sets a variable holds
  // none, and readers must test variables_ for null.
  if (!variables_) variables_ = FI::ObjectPtr<FIVariableTable>::Retain(new FIVariableTable());
  return *variables_;
}

void FIIteratorBase::SetVariable(const char* name, const char* value) {
  WritableVariables().Set(FIAttribute(name), FIAttribute(value));
}

void FIIteratorBase::SetVariable(const char* name, const FIAttribute& value) {
  WritableVariables().Set(FIAttribute(name), value);
}

void FIIteratorBase::SetVariable(const FIAttribute& name, const FIAttribute& value) {
  WritableVariables().Set(name, value);
}

bool FIIteratorBase::GetVariable(const char* name, FIAttribute& value) {
  return LookupVariable(FIAttribute(name), value);
}

bool FIIteratorBase::GetVariable(const FIAttribute& name, FIAttribute& value) {
  return LookupVariable(name, value);
}

bool FIIteratorBase::LookupVariable(const FIAttribute& name, FIAttribute& value) const {
  // The iterator's own table is searched first, then the frames from the deepest outwards, so a
  // deeper level shadows the same name above it: with x=1 in frame 0 and x=2 in frame 2, the
  // lookup yields 2.
  if (variables_ && variables_->Get(name, value)) return true;
  for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame) {
    if (frame->variables && frame->variables->Get(name, value)) return true;
  }
  return false;
}

void FIIteratorBase::DumpFrames(FIAttribute& out) {
  out.Append("Frame\tVariable\t\tType\tValue\n");
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    const FIVariableTable* table = frames_[i].variables.get();
    if (!table) continue;
    bool first = true;
    for (const auto& [name, value] : table->GetEntries()) {
      // A name set again at a deeper level is listed only there.
      bool hidden = false;
      // Only deeper frames (j > i) can hide an entry, which matches the shadowing order
      // LookupVariable uses.
      for (std::size_t j = i + 1; j < frames_.size() && !hidden; ++j) {
        hidden = frames_[j].variables && frames_[j].variables->Contains(name);
      }
      if (hidden) continue;
      if (first) {
        // The frame number is written only before the first entry of that frame that is listed;
        // the frame's later rows begin with a tab, leaving the Frame column blank.
        out.Append(static_cast<int>(i));
        first = false;
      }
      out.AppendChar('\t');
      out.Append(name);
      // Names shorter than 8 characters get a second tab so that the type lines up under the
      // header's Type column.
      out.Append(name.stvallen() < 8 ? "\t\t" : "\t");
      out.Append(TypeTag(value.GetType()));
      out.Append(value);
      out.Append("\"\n");
    }
  }
}
