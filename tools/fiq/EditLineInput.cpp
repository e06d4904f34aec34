// Line input through libedit: line editing, history, and completion of commands and child
// names. Built only when libedit is found.
#include <cstdlib>
#include <cstring>
#include <utility>

#include <editline/readline.h>

#include "LineInput.h"

namespace fiq {
namespace {

// libedit calls plain functions without context; the one input that exists holds these.
Completer* activeCompleter = nullptr;
std::vector<std::string> candidates;
std::size_t nextCandidate = 0;

// Hands out the candidates one at a time, as libedit asks for them.
char* NextCandidate(const char* /*text*/, int state) {
  if (state == 0) nextCandidate = 0;
  if (nextCandidate >= candidates.size()) return nullptr;
  return strdup(candidates[nextCandidate++].c_str());
}

char** Complete(const char* text, int start, int /*end*/) {
  rl_attempted_completion_over = 1;  // no file-name completion when nothing fits
  if (activeCompleter == nullptr || rl_line_buffer == nullptr) return nullptr;
  const std::string before(rl_line_buffer, static_cast<std::size_t>(start));
  candidates.clear();
  const std::string typed = text != nullptr ? text : "";
  for (std::string& word : (*activeCompleter)(before + typed)) {
    if (word.compare(0, typed.size(), typed) == 0) candidates.push_back(std::move(word));
  }
  if (candidates.empty()) return nullptr;
  return rl_completion_matches(text, NextCandidate);
}

class EditLineInput : public LineInput {
 public:
  explicit EditLineInput(Completer completer) : completer_(std::move(completer)) {
    activeCompleter = &completer_;
    rl_readline_name = "fiq";
    // Path steps complete one at a time: a full stop starts a new word, as a blank does.
    static char breaks[] = " \t.[/";
    rl_completer_word_break_characters = breaks;
    rl_attempted_completion_function = Complete;
    using_history();
  }
  ~EditLineInput() override {
    activeCompleter = nullptr;
    candidates.clear();
  }

  bool Read(const std::string& prompt, std::string& line) override {
    char* text = readline(prompt.c_str());
    if (text == nullptr) return false;
    line = text;
    std::free(text);
    if (!line.empty()) add_history(line.c_str());
    return true;
  }

 private:
  Completer completer_;
};

}  // namespace

std::unique_ptr<LineInput> MakeEditLineInput(Completer completer) {
  return std::make_unique<EditLineInput>(std::move(completer));
}

}  // namespace fiq
