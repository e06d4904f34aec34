// Reading the shell's command lines: with line editing, history and completion on a terminal
// when fiq was built with libedit, plain lines otherwise.
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace fiq {

/// Given the text of the line before the cursor, the words that may replace the word being
/// typed (the text after the last blank or full stop).
using Completer = std::function<std::vector<std::string>(const std::string& before)>;

class LineInput {
 public:
  virtual ~LineInput() = default;
  /// Reads one line without its line end (nor a carriage return before it). False at the end
  /// of the input.
  virtual bool Read(const std::string& prompt, std::string& line) = 0;
};

/// Plain line input from in. With prompt true the prompt is written to out before each read.
std::unique_ptr<LineInput> MakePlainInput(std::istream& in, std::ostream& out, bool prompt);

/// Line input for a terminal: libedit when fiq was built with it, else plain input with a
/// prompt on out.
std::unique_ptr<LineInput> MakeTerminalInput(std::istream& in, std::ostream& out,
                                             Completer completer);

/// Whether fiq was built with line editing.
bool HaveLineEditing();

#ifdef FIQ_HAVE_LIBEDIT
/// libedit input with history and completion (EditLineInput.cpp).
std::unique_ptr<LineInput> MakeEditLineInput(Completer completer);
#endif

}  // namespace fiq
