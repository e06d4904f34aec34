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
  // A completed command is followed by a blank; a completed step is not, so that the path can
  // go on with a full stop.
  rl_completion_append_character =
      before.find_first_not_of(" \t") == std::string::npos ? ' ' : '\0';
  candidates.clear();
  const std::string typed = text != nullptr ? text : "";
  // The completer offers the last step of a path; libedit's word may hold the steps before it
  // (when it does not break words at full stops), which every candidate then keeps.
  const std::string steps = typed.substr(0, typed.find_last_of("./[") + 1);
  for (const std::string& word : (*activeCompleter)(before + typed)) {
    const std::string candidate = steps + word;
    if (candidate.compare(0, typed.size(), typed) == 0) candidates.push_back(candidate);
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
