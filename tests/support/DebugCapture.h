// Collects the library's debug text in a test instead of letting it reach standard error.
#pragma once

#include <string>
#include <vector>

#include "xel/XelDebug.h"

namespace testsupport {

/// Collects every piece of debug text written while it is alive; captures nest, and the sink
/// in place before is put back when it goes.
class DebugCapture {
 public:
  DebugCapture() { previous_ = FI::SetDebugSink(&Collect, this, &previousContext_); }
  ~DebugCapture() { FI::SetDebugSink(previous_, previousContext_, nullptr); }
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;

  /// The pieces written, one per call of the debug output, in order.
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  static void Collect(const char* text, void* context) {
    static_cast<DebugCapture*>(context)->lines_.emplace_back(text);
  }
  FI::DebugSink previous_ = nullptr;
  void* previousContext_ = nullptr;
  std::vector<std::string> lines_;
};

}  // namespace testsupport
