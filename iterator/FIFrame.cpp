// FIFrame: sharing one level of a descent with a copy of the iterator.
#include "iterator/FIFrame.h"

using fi::core::FIFrame;
using fi::core::FIVariableTable;

FIFrame FIFrame::Share(FIFrame& source) {
  if (!source.variables) {
    source.variables = FI::ObjectPtr<FIVariableTable>::Retain(new FIVariableTable());
  }
  source.soleCursor = false;
  FIFrame copy;
  copy.node = source.node;
  copy.cursor = fi::core::ShareCursor(source.cursor);
  copy.variables = source.variables;
  return copy;
}
