// Serialised writing to standard output and standard error, shared by the shell and the
// notifications that the host delivers on threads of its own.
#pragma once

#include <mutex>
#include <ostream>
#include <string>

namespace fiq {

class Console {
 public:
  Console(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  /// Writes text to standard output and flushes it, so that lines keep the order in which
  /// they were written, whichever thread wrote them.
  void Out(const std::string& text);
  /// The same on standard error.
  void Err(const std::string& text);
  /// Why a write to standard output failed (the system's reason), or an empty text while
  /// every write went through.
  std::string OutFailure();

 private:
  std::mutex mutex_;
  std::string outFailure_;
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace fiq
