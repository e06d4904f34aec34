// Serialised writing to standard output and standard error.
#include "Console.h"

#include <cerrno>
#include <cstring>

#include "Interrupt.h"

namespace fiq {

void Console::Out(const std::string& raw) {
  const std::string text = ForTerminal(raw);
  std::lock_guard<std::mutex> lock(mutex_);
  if (prompting_) {
    held_ += text;
    Wake();
    return;
  }
  errno = 0;
  out_ << text;
  out_.flush();
  // The first failure is the one to tell; the stream writes nothing more after it.
  if (!out_ && outFailure_.empty()) {
    outFailure_ = errno != 0 ? std::strerror(errno) : "input/output error";
  }
}

std::string Console::OutFailure() {
  std::lock_guard<std::mutex> lock(mutex_);
  return outFailure_;
}

void Console::Err(const std::string& text) {
  const std::string shown = ForTerminal(text);
  std::lock_guard<std::mutex> lock(mutex_);
  err_ << shown;
  err_.flush();
}

}  // namespace fiq

namespace fiq {

void Console::BeginPrompt() {
  std::lock_guard<std::mutex> lock(mutex_);
  prompting_ = true;
}

void Console::EndPrompt() {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    prompting_ = false;
    text.swap(held_);
  }
  if (text.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  out_ << text;  // converted when it was held
  out_.flush();
}

std::string Console::TakeHeld() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string text;
  text.swap(held_);
  return text;
}

}  // namespace fiq
