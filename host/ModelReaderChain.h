// Element handlers inside a model document: the solver's reader is a chain of element handlers
// (a <Solver> element and what it holds), which the model reader drives while it reads that
// element, routing elements, text and ends as the SAX framework does.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "XelUtils.h"

namespace FIHost::detail {

class HandlerChain {
 public:
  HandlerChain() = default;
  HandlerChain(const HandlerChain&) = delete;
  HandlerChain& operator=(const HandlerChain&) = delete;

  /// taker (not owned) took an element: the handlers it added are offered what it holds.
  void Open(ElementHandler* taker);
  /// Offers an element nested in the innermost open one to its candidates. True when one took
  /// it (it is open now); otherwise the taker of the enclosing element hears of it through
  /// ExtraElement and the element is to be skipped with its subtree.
  bool Offer(const char* name, const SAXAttributes& attributes, const SAXLocator& at);
  /// Text of the innermost open element, as document bytes.
  void Text(const char* bytes, std::size_t length);
  /// The innermost open element ends.
  void Close(const char* name);

 private:
  struct Level {
    ElementHandler* taker;
    std::vector<ElementHandler*> candidates;
  };

  std::vector<std::unique_ptr<ElementHandler>> owned_;  // every handler taken from a taker
  std::vector<Level> levels_;
};

}  // namespace FIHost::detail
