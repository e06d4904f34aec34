// The node requests A to I of model nodes (their meanings are listed in FIHost.h).
#include <string>

#include "HostNode.h"
#include "ModelEdits.h"
#include "ModelPath.h"

namespace FIHost::detail {
namespace {

// An empty name and the reserved "name" each get their own text; any other refused name is quoted
// back to the caller.
std::string AttributeNameError(const std::string& name) {
  if (name.empty()) return "Attribute name is empty";
  if (name == "name") return "\"name\" is the node's name, not an attribute";
  return "Not a valid attribute name: " + name;
}

// The requests that set attributes: null, or an error text.
FIAttribute& ReportEdit(EditResult edit, const std::string& name, FIAttribute& result) {
  // Only the two error outcomes produce text; every other outcome answers null.
  if (edit == EditResult::kRefused) {
    result = AttributeNameError(name);
  } else if (edit == EditResult::kBadValue) {
    result = "The value holds a character a model document cannot carry";
  } else {
    result.Clear();
  }
  return result;
}

// Swaps one entry of a display table: answers the previous value and stores the new one.
template <class Get, class Set>
FIAttribute& SwapDisplayEntry(FI::Display* display, const FIAttribute& key,
                              const FIAttribute& value, Get get, Set set, FIAttribute& result) {
  // Without a display the answer is an error text rather than a number, so a caller can tell the
  // two cases apart.
  if (display == nullptr) {
    result = "No display is bound to the node";
    return result;
  }
  const int k = key.ival();
  // The old value is read before the new one is stored: if entry k holds 5 and the value is 9, the
  // entry becomes 9 and the answer is 5.
  const std::uint32_t previous = get(*display, k);
  set(*display, static_cast<std::uint32_t>(value.ival()), k);
  result = static_cast<int>(previous);
  return result;
}

void AppendTyped(const FIAttribute& value, std::string& out) {
  // Writes the type's number, a colon, then the value's text up to its first NUL.
  out += std::to_string(static_cast<int>(value.GetType()));
  out += ':';
  out += value.c_str();
}

}  // namespace

FIAttribute& HostNode::NodeRequestA(const FIAttribute& a, const FIAttribute& b,
                                    const FIAttribute&, FIAttribute& result) {
  const std::string name = a.c_str();
  // a is the attribute's name and b its value; the third argument is not used.
  return ReportEdit(SetNodeAttribute(*this, name, b), name, result);
}

FIAttribute& HostNode::NodeRequestB(const FIAttribute& a, FIAttribute& result) {
  return GetAttribute(a, result);
}

FIAttribute& HostNode::NodeRequestC(const FIAttribute& a, FIAttribute& result) {
  const std::string name = a.c_str();
  std::size_t count = 0;
  {
    std::lock_guard<ModelMutex> lock(Mutex());
    // An empty name counts every entry of the list, links included; a node that has never had
    // children answers 0.
    if (children_ != nullptr) count = name.empty() ? children_->Size() : children_->CountNamed(name);
  }
  result = static_cast<int>(count);
  return result;
}

FIAttribute& HostNode::NodeRequestD(const FIAttribute& a, const FIAttribute& b,
                                    FIAttribute& result) {
  return SwapDisplayEntry(
      BoundDisplay(), a, b, [](FI::Display& d, int k) { return d.GetA(k); },
      [](FI::Display& d, std::uint32_t v, int k) { d.SetA(v, k); }, result);
}

FIAttribute& HostNode::NodeRequestE(const FIAttribute& a, const FIAttribute& b,
                                    const FIAttribute& c, FIAttribute& result) {
  const std::string name = a.c_str();
  const EditResult edit = SetNodeAttribute(*this, name, c, &b);
  if (edit == EditResult::kRefused || edit == EditResult::kBadValue) {
    return ReportEdit(edit, name, result);
  }
  // After the error cases, the answer is 1 only for kDone and 0 for any other outcome.
  result = edit == EditResult::kDone ? 1 : 0;
  return result;
}

FIAttribute& HostNode::NodeRequestF(const FIAttribute& a, const FIAttribute& b,
                                    FIAttribute& result) {
  return SwapDisplayEntry(
      BoundDisplay(), a, b, [](FI::Display& d, int k) { return d.GetB(k); },
      [](FI::Display& d, std::uint32_t v, int k) { d.SetB(v, k); }, result);
}

FIAttribute& HostNode::NodeRequestG(const FIAttribute& a, const FIAttribute& b,
                                    const FIAttribute&, FIAttribute& result) {
  GetAttribute(a, result);
  // b is the fallback used when the attribute is absent; the third argument is not used.
  if (result.IsNull()) result = b;
  return result;
}

FIAttribute& HostNode::NodeRequestH(const FIAttribute& a, const FIAttribute&,
                                    FIAttribute& result) {
  // A null or empty a selects "." as the separator between path steps.
  const std::string separator = a.IsNull() || *a.c_str() == '\0' ? "." : a.c_str();
  std::string path;
  bool inModel = false;
  {
    std::lock_guard<ModelMutex> lock(Mutex());
    // The path is computed under the lock so that the chain of parents up to the root cannot
    // change midway.
    inModel = PathOfLocked(this, core_->root, separator, path);
  }
  if (inModel) {
    result = path;
  } else {
    result = "Node is not in the model";
  }
  return result;
}

FIAttribute& HostNode::NodeRequestI(const FIAttribute& a, const FIAttribute& b,
                                    FIAttribute& result) {
  std::string text;
  // Both values are rendered as "type:text" and joined by '|'; the second argument of the pair is
  // not used elsewhere.
  AppendTyped(a, text);
  text += '|';
  AppendTyped(b, text);
  result = text;
  return result;
}

}  // namespace FIHost::detail
