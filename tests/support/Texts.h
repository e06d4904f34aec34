// The texts an iterator or a reference hands out through a length call and a buffer copy.
#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

/// A text of the given length, copied by copy(buffer, size) into a buffer with room for the
/// terminating zero.
template <class Copy>
std::string ReadText(int length, Copy copy) {
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  copy(&text[0], static_cast<int>(text.size()));
  text.resize(text.size() - 1);
  return text;
}

/// The path of the node an iterator or reference stands on.
template <class Handle>
std::string PathOf(Handle& at) {
  return ReadText(at.GetPathLength(), [&at](char* buffer, int size) { at.GetPath(buffer, size); });
}

/// The name of the node an iterator or reference stands on.
template <class Handle>
std::string NameOf(Handle& at) {
  return ReadText(at.GetNameLength(), [&at](char* buffer, int size) { at.GetName(buffer, size); });
}

/// The key text of the node an iterator or reference stands on.
template <class Handle>
std::string KeyOf(Handle& at) {
  return ReadText(at.GetKeyLength(), [&at](char* buffer, int size) { at.GetKey(buffer, size); });
}

}  // namespace testsupport
