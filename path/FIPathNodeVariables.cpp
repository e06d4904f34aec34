// FIPathNode: the step name and occurrence count as the evaluating iterator's variables give them.
#include "FIIterator.h"
#include "path/FIPathNode.h"

using fi::core::FIPathNode;

FIAttribute& FIPathNode::GetStepName(FIIterator* context, FIAttribute& out) const {
  if (!nameIsVariable_) {
    out = name_;
  } else {
    // An unset variable (or no iterator to ask) gives an empty name, never what out held before.
    out.Clear();
    if (context) context->GetVariable(name_.c_str(), out);
  }
  out.ChangeType(FIAttribute::FT_STRING);
  return out;
}

int FIPathNode::GetCount(FIIterator* context) const {
  switch (count_.GetType()) {
    case FIAttribute::FT_NULL:
      return -1;
    case FIAttribute::FT_INT:
      return count_.ival();
    default: {
      // A count written as #%name: the integer value of that variable.
      FIAttribute value;
      if (!context || !context->GetVariable(count_, value)) return -1;
      return value.ival();
    }
  }
}
