// Serialised writing to standard output and standard error.
#include "Console.h"

namespace fiq {

void Console::Out(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  out_ << text;
  out_.flush();
}

void Console::Err(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  err_ << text;
  err_.flush();
}

}  // namespace fiq
