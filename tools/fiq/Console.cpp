// Serialised writing to standard output and standard error.
#include "Console.h"

#include <cerrno>
#include <cstring>

namespace fiq {

void Console::Out(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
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
  std::lock_guard<std::mutex> lock(mutex_);
  err_ << text;
  err_.flush();
}

}  // namespace fiq
