// Plain line input, line input from a terminal without libedit, and the choice between them.
#include "LineInput.h"

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "Interrupt.h"

namespace fiq {
namespace {

class PlainInput : public LineInput {
 public:
  PlainInput(std::istream& in, std::ostream& out, bool prompt)
      : in_(in), out_(out), prompt_(prompt) {}

  bool Read(const std::string& prompt, std::string& line) override {
    if (prompt_) {
      out_ << prompt;
      out_.flush();
    }
    if (!std::getline(in_, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }

 private:
  std::istream& in_;
  std::ostream& out_;
  bool prompt_;
};

void WriteOut(const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t written = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

// Lines from a terminal in its own line mode, read with poll so that Ctrl-C and the messages of
// a background run are handled while the user types.
class TerminalInput : public LineInput {
 public:
  explicit TerminalInput(Console& console) : console_(console) {}

  bool Read(const std::string& prompt, std::string& line) override {
    TakeInterrupt();  // a Ctrl-C pressed while a command ran is no news here
    console_.BeginPrompt();
    const bool read = ReadLine(prompt, line);
    console_.EndPrompt();
    return read;
  }

 private:
  bool ReadLine(const std::string& prompt, std::string& line) {
    WriteOut(prompt);
    for (;;) {
      const std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        line = WithoutKeyEscapes(buffer_.substr(0, end));
        buffer_.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
      if (ended_) {
        if (buffer_.empty()) return false;
        line = WithoutKeyEscapes(buffer_);
        buffer_.clear();
        return true;
      }
      pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {WakeDescriptor(), POLLIN, 0}};
      if (poll(watched, watched[1].fd >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) return false;
      if (watched[1].revents != 0) DrainWake();
      if (TakeInterrupt()) {
        // The terminal has echoed ^C; what was typed on this line is dropped.
        tcflush(STDIN_FILENO, TCIFLUSH);
        buffer_.clear();
        line.clear();
        WriteOut("\n");
        return true;
      }
      const std::string held = console_.TakeHeld();
      if (!held.empty()) WriteOut("\r\033[K" + held + prompt);
      if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) Fill();
    }
  }

  void Fill() {
    char chunk[4096];
    const ssize_t count = read(STDIN_FILENO, chunk, sizeof chunk);
    if (count > 0) {
      buffer_.append(chunk, static_cast<std::size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      ended_ = true;
    }
  }

  Console& console_;
  std::string buffer_;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<LineInput> MakePlainInput(std::istream& in, std::ostream& out, bool prompt) {
  return std::make_unique<PlainInput>(in, out, prompt);
}

std::unique_ptr<LineInput> MakeTerminalInput(Console& console, Completer completer) {
#ifdef FIQ_HAVE_LIBEDIT
  // FIQ_NO_EDITING (set and not empty) asks for the terminal's own line mode instead.
  const char* noEditing = std::getenv("FIQ_NO_EDITING");
  if (noEditing == nullptr || *noEditing == '\0') {
    return MakeEditLineInput(console, std::move(completer));
  }
#endif
  (void)completer;
  return std::make_unique<TerminalInput>(console);
}

std::string WithoutKeyEscapes(const std::string& line) {
  std::string kept;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\033') {
      kept += line[i];
      continue;
    }
    if (i + 1 < line.size() && line[i + 1] == '[') {
      // Parameters and intermediates, up to the final byte (@ to ~).
      std::size_t k = i + 2;
      while (k < line.size() && (line[k] < 0x40 || line[k] > 0x7E)) ++k;
      i = k;
    } else if (i + 1 < line.size() && line[i + 1] == 'O') {
      i += 2;
    }
  }
  return kept;
}

std::string Visible(const std::string& text) {
  std::string shown;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown += '^';
      shown += static_cast<char>(byte == 0x7F ? '?' : byte + 0x40);
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string HistoryFile() {
  if (const char* chosen = std::getenv("FIQ_HISTORY")) return chosen;
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return std::string();
  return std::string(home) + "/.fiq_history";
}

bool HaveLineEditing() {
#ifdef FIQ_HAVE_LIBEDIT
  return true;
#else
  return false;
#endif
}

}  // namespace fiq
