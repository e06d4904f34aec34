// Line input through libedit: line editing, history kept in a file, and completion of commands
// and child names. Built only when libedit is found.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <editline/readline.h>

#include "Interrupt.h"
#include "LineInput.h"

namespace fiq {
namespace {

// How many lines the history file keeps, as shells bound theirs.
constexpr int kHistoryLines = 1000;

// libedit calls plain functions without context; the one input that exists holds these.
Completer* activeCompleter = nullptr;
Console* activeConsole = nullptr;
bool lineDropped = false;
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

void WriteTerminal(const char* text, std::size_t size) {
  std::fwrite(text, 1, size, stdout);
  std::fflush(stdout);
}

// libedit's source of characters: waits for a key, a Ctrl-C or text from another thread. Keys
// are decoded in the terminal's encoding (libedit takes the value returned as the character).
// A Ctrl-C ends the line as Enter would, marked as dropped; held text prints above the line,
// which libedit then draws again.
int ReadKey(FILE* /*stream*/) {
  std::mbstate_t state{};
  for (;;) {
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {WakeDescriptor(), POLLIN, 0}};
    if (poll(watched, watched[1].fd >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) return EOF;
    if (watched[1].revents != 0) DrainWake();
    if (TakeInterrupt()) {
      lineDropped = true;
      WriteTerminal("^C", 2);
      return '\n';
    }
    if (activeConsole != nullptr) {
      const std::string held = activeConsole->TakeHeld();
      if (!held.empty()) {
        const std::string text = "\r\033[K" + held;
        WriteTerminal(text.data(), text.size());
        rl_forced_update_display();
      }
    }
    if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    char byte = 0;
    const ssize_t count = read(STDIN_FILENO, &byte, 1);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return EOF;
    wchar_t character = 0;
    const std::size_t used = std::mbrtowc(&character, &byte, 1, &state);
    if (used == static_cast<std::size_t>(-2)) continue;  // more bytes of this character
    if (used == static_cast<std::size_t>(-1)) {
      state = std::mbstate_t{};  // not a character here: taken as the byte it is
      return static_cast<unsigned char>(byte);
    }
    return static_cast<int>(character);
  }
}

class EditLineInput : public LineInput {
 public:
  EditLineInput(Console& console, Completer completer)
      : completer_(std::move(completer)), history_(HistoryFile()) {
    activeCompleter = &completer_;
    activeConsole = &console;
    rl_readline_name = "fiq";
    // fiq catches Ctrl-C itself; the keys come through ReadKey.
    rl_catch_signals = 0;
    rl_getc_function = ReadKey;
    // Path steps complete one at a time: a full stop starts a new word, as a blank does.
    static char breaks[] = " \t.[/";
    rl_completer_word_break_characters = breaks;
    rl_attempted_completion_function = Complete;
    using_history();
    stifle_history(kHistoryLines);
    if (!history_.empty()) read_history(history_.c_str());
  }
  ~EditLineInput() override {
    if (!history_.empty() && write_history(history_.c_str()) == 0) {
      history_truncate_file(history_.c_str(), kHistoryLines);
      chmod(history_.c_str(), S_IRUSR | S_IWUSR);  // commands may hold what others need not see
    }
    activeCompleter = nullptr;
    activeConsole = nullptr;
    candidates.clear();
  }

  bool Read(const std::string& prompt, std::string& line) override {
    TakeInterrupt();  // a Ctrl-C pressed while a command ran is no news here
    lineDropped = false;
    activeConsole->BeginPrompt();
    char* text = readline(prompt.c_str());
    activeConsole->EndPrompt();
    if (text == nullptr) return false;
    line = text;
    std::free(text);
    if (lineDropped) {
      line.clear();
      return true;
    }
    if (!line.empty()) add_history(line.c_str());
    return true;
  }

 private:
  Completer completer_;
  std::string history_;
};

}  // namespace

std::unique_ptr<LineInput> MakeEditLineInput(Console& console, Completer completer) {
  return std::make_unique<EditLineInput>(console, std::move(completer));
}

}  // namespace fiq
