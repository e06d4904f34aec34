// DisplayBinding: hands a display to a node for the length of one request.
#pragma once

#include "xel/FIModel.h"

namespace fi::core {

/// Binds display to node while it lives and takes it back (null) when it goes, even when the
/// request made meanwhile raises an error.
class DisplayBinding {
 public:
  DisplayBinding(FI::Entry& node, FI::Display* display) : node_(node) {
    node_.SetDisplay(display);
  }
  ~DisplayBinding() { node_.SetDisplay(nullptr); }
  DisplayBinding(const DisplayBinding&) = delete;
  DisplayBinding& operator=(const DisplayBinding&) = delete;

 private:
  FI::Entry& node_;
};

/// Runs request with display bound to node.
template <class Request>
void WithDisplay(FI::Entry& node, FI::Display* display, Request&& request) {
  const DisplayBinding bound(node, display);
  request();
}

}  // namespace fi::core
