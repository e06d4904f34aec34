// Reading the shell's command lines: with line editing, history and completion on a terminal
// when fiq was built with libedit, plain lines otherwise.
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Console.h"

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

/// On a terminal: Ctrl-C while a line is typed drops it (Read gives an empty line), and text
/// that other threads write through the console meanwhile prints above the prompt.

/// Plain line input from in. With prompt true the prompt is written to out before each read.
std::unique_ptr<LineInput> MakePlainInput(std::istream& in, std::ostream& out, bool prompt);

/// Line input for a terminal (standard input and output): libedit when fiq was built with it,
/// else lines read as the terminal delivers them, with a prompt. Escape sequences that keys
/// such as the arrows send are taken out of the lines.
std::unique_ptr<LineInput> MakeTerminalInput(Console& console, Completer completer);

/// line without the escape sequences that cursor and function keys send (ESC [ ... final,
/// ESC O x).
std::string WithoutKeyEscapes(const std::string& line);

/// text with control characters shown as ^X (ESC as ^[), for messages that quote input.
std::string Visible(const std::string& text);

/// The file that keeps the shell's history: $FIQ_HISTORY (none when it is set but empty), else
/// .fiq_history in $HOME; empty when there is none.
std::string HistoryFile();

/// Whether fiq was built with line editing.
bool HaveLineEditing();

#ifdef FIQ_HAVE_LIBEDIT
/// libedit input with history and completion (EditLineInput.cpp).
std::unique_ptr<LineInput> MakeEditLineInput(Console& console, Completer completer);
#endif

}  // namespace fiq
