// Routing through element handlers.
#include "ModelReaderChain.h"

#include <utility>

#include "ExpatDocument.h"

namespace FIHost::detail {

using FI::detail::ReserveMore;

// Takes ownership of the handlers taker added and makes them the candidates of a new innermost
// level. Room is reserved in both vectors first, so when that fails the added handlers are deleted
// and the chain stays unchanged.
void HandlerChain::Open(ElementHandler* taker) {
  std::vector<ElementHandler*> added = taker->TakeAdded();
  try {
    ReserveMore(owned_, added.size());
    ReserveMore(levels_, 1);
  } catch (...) {
    for (ElementHandler* handler : added) delete handler;
    throw;
  }
  for (ElementHandler* handler : added) owned_.emplace_back(handler);  // cannot throw now
  levels_.push_back(Level{taker, std::move(added)});
}

bool HandlerChain::Offer(const char* name, const SAXAttributes& attributes, const SAXLocator& at) {
  // Index access: a candidate may not change this level, but the loop stays valid anyway.
  for (std::size_t i = 0; i < levels_.back().candidates.size(); ++i) {
    ElementHandler* candidate = levels_.back().candidates[i];
    if (candidate->HandleElement(name, attributes, at)) {
      Open(candidate);
      return true;
    }
  }
  // No candidate took the element: the taker of the enclosing element hears of it, and the caller
  // skips the element with its subtree.
  levels_.back().taker->ExtraElement(name, attributes, at);
  return false;
}

void HandlerChain::Text(const char* bytes, std::size_t length) {
  levels_.back().taker->HandleText(bytes, length);
}

void HandlerChain::Close(const char* name) {
  // Read before the pop, which destroys the level; the taker's end handler then runs with the
  // enclosing level innermost again.
  ElementHandler* taker = levels_.back().taker;
  levels_.pop_back();
  taker->HandleEndElement(name);
}

}  // namespace FIHost::detail
