// Turning an iterator position into a model path and asking the model for its node.
#include "HostAddress.h"

#include <vector>

#include "Handles.h"
#include "NodeText.h"

namespace fiq {

FI::Entry* HostNodeAt(FIHost::Model& model, FIIterator& at, std::string& error) {
  IteratorPtr walk = CloneOf(at);
  if (!walk) {
    error = "out of memory";
    return nullptr;
  }
  std::vector<std::string> steps;
  while (walk->Depth() > 0) {
    const std::string name = NameOf(*walk);
    if (name.find('.') != std::string::npos) {
      error = "the host's model paths cannot name \"" + name + "\"";
      return nullptr;
    }
    // The rank among same-named siblings is always written, so that a name which itself ends
    // in "#digits" is not read as a rank.
    int rank = 0;
    IteratorPtr sibling = CloneOf(*walk);
    while (sibling && sibling->MoveToPrevious()) {
      if (NameOf(*sibling) == name) ++rank;
    }
    steps.push_back(name + "#" + std::to_string(rank));
    walk->MoveToParent();
  }
  std::string path;
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    if (!path.empty()) path += '.';
    path += *step;
  }
  FI::Entry* node = model.Find(path);
  if (node == nullptr) error = "the model has no node at " + PathOf(at);
  return node;
}

}  // namespace fiq
