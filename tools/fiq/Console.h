// Serialised writing to standard output and standard error, shared by the shell and the
// notifications that the host delivers on threads of its own.
#pragma once

#include <mutex>
#include <ostream>
#include <string>

#include "TextEncoding.h"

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
  /// From now on, text written is turned from the model document's encoding into the
  /// terminal's (null: written as it is). The encoding outlives the console's use.
  void SetEncoding(const TextEncoding* encoding) { encoding_ = encoding; }
  /// text in the terminal's encoding, as Out would write it.
  std::string ForTerminal(const std::string& text) const {
    return encoding_ != nullptr ? encoding_->ToTerminal(text) : text;
  }
  /// Typed text in the document's encoding; false when it cannot be carried there.
  bool FromTerminal(const std::string& text, std::string& out) const {
    if (encoding_ == nullptr) {
      out = text;
      return true;
    }
    return encoding_->FromTerminal(text, out);
  }
  /// The name of the encoding that the document's text is kept in ("" when unknown).
  std::string DocumentEncoding() const {
    return encoding_ != nullptr ? encoding_->DocumentEncoding() : std::string();
  }

  /// While the shell waits for a line on a terminal, text that other threads write (a background
  /// run's messages) is held and the line reader is woken to print it above its prompt.
  void BeginPrompt();
  /// Ends the wait for a line and writes what is still held.
  void EndPrompt();
  /// The text held since the last call (empty when none).
  std::string TakeHeld();

  /// Why a write to standard output failed (the system's reason), or an empty text while
  /// every write went through.
  std::string OutFailure();

 private:
  std::mutex mutex_;
  const TextEncoding* encoding_ = nullptr;
  std::string outFailure_;
  bool prompting_ = false;
  std::string held_;
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace fiq
