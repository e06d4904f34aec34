// What every object of the C++ API shares with its model, and the small conversions between the
// library's interfaces and std::string that all of them use.
#pragma once

#include <memory>
#include <string>

#include "FIHolders.h"
#include "FIHost.h"
#include "XelUtils.h"

class FIIterator;

namespace fi::detail {

/// Keeps a model alive: the in-memory host when the API loaded it, and a reference on the root.
struct ModelCore {
  std::unique_ptr<FIHost::Model> host;  // null for a wrapped root
  FI::EntryPtr root;
};

/// The text form of a value.
inline std::string Text(const FIAttribute& value) {
  return std::string(value.c_str(), static_cast<std::size_t>(value.stvallen()));
}

/// The text views of iterators and references: a length call, then a copy into a buffer.
template <class Source, class Length, class Copy>
std::string ViewText(Source& source, Length length, Copy copy) {
  const int size = (source.*length)();
  if (size <= 0) return std::string();
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  (source.*copy)(text.data(), size + 1);
  text.resize(static_cast<std::size_t>(size));
  return text;
}

/// Owns an iterator made by the library.
using IteratorPtr = FI::IteratorPtr;

}  // namespace fi::detail
