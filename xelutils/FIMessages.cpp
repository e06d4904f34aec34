// Solver messages: creation and destruction of message records, and the message chain.
#include "xel/FIMessages.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace FI {

// Copies the text into a malloc'd buffer owned by the new record; a null text leaves the record's
// text null, and any failed allocation returns null.
FIMessageInfo* CreateMessage(FIMessageSeverity severity, int system, int number,
                             const char* text) {
  char* copy = nullptr;
  if (text != nullptr) {
    const std::size_t n = std::strlen(text) + 1;
    copy = static_cast<char*>(std::malloc(n));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, text, n);
  }
  FIMessageInfo* message = new (std::nothrow) FIMessageInfo{severity, system, number, copy};
  // Frees the copy when the record cannot be allocated, so nothing is leaked.
  if (message == nullptr) std::free(copy);
  return message;
}

void DestroyMessage(FIMessageInfo* message) {
  if (message == nullptr) return;
  // The text is released with free to match its malloc; the record is released with delete to
  // match its new.
  std::free(message->text);
  delete message;
}

void FIMessageChain::RemoveAt(std::size_t i) {
  // An index past the end is ignored; the removed record is not destroyed here.
  if (i < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
}

void FIMessageChain::DestroyAll() {
  for (FIMessageInfo* message : items_) DestroyMessage(message);
  // Clearing after destroying leaves no dangling pointers in the chain.
  items_.clear();
}

}  // namespace FI
